// SPDX-License-Identifier: MIT
// Short sequences of user-interface operations that programs on the platform repeat: value
// popups, the banner in a panel title, logo, message and progress panels, placing one panel over
// another, plotting the newest points of growing arrays, and the colours of a graph.
#include <cstdio>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "qs_text_fit.h"

namespace {

// The name under which the library is issued, put in front of a panel's title.
const char kBanner[] = "QS_Toolbox";

// How many of count points a window takes: see QS_PlotXY_Window_double in the header.
int window_points(int count, int window) {
    if (count < window)
        return count;
    if (window < 0)
        return 0;
    if (window == 0)
        return count;
    return window;
}

struct PlotState {
    int points;
    int offset;
    int handle;
};

template <typename T>
int plot_window(PlotState &state, int panel, int control, const T *x, const T *y, int count,
                int window, int dataType, int plotStyle, int pointStyle, int lineStyle,
                int pointFrequency, int color) {
    state.handle = 0;
    state.points = window_points(count, window);
    state.offset = count - state.points;
    if (state.points >= 1)
        state.handle =
            PlotXY(panel, control, x + state.offset, y + state.offset, state.points, dataType,
                   dataType, plotStyle, pointStyle, lineStyle, pointFrequency, color);
    else
        DeleteGraphPlot(panel, control, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
    return state.handle;
}

} // namespace

extern "C" {

void PLV_ValuePopup(const char *title, const char *label, float value) {
    char text[100];
    qs_fit::format(text, sizeof text, "%s\n%g", label, static_cast<double>(value));
    MessagePopup(title, text);
}

void PLV_StrValuePopup(const char *title, const char *label, const char *value) {
    char text[100];
    qs_fit::format(text, sizeof text, "%s\n%s", label, value);
    MessagePopup(title, text);
}

void CalibrationMainPanel(int panel) {
    char oldTitle[256] = "";
    char title[256];
    GetPanelAttribute(panel, ATTR_TITLE, oldTitle, static_cast<int>(sizeof oldTitle));
    qs_fit::format(title, sizeof title, "%s - %s", kBanner, oldTitle);
    SetPanelAttribute(panel, ATTR_TITLE, title);
}

void QS_ViewLogo(int panel, int show) {
    if (show)
        DisplayPanel(panel);
    else
        HidePanel(panel);
}

void QS_ViewLogo_delay(int panel, double seconds) {
    DisplayPanel(panel);
    Delay(seconds);
    HidePanel(panel);
}

void QS_ViewMessage(int panel, int control, int show, const char *message) {
    if (show) {
        SetCtrlVal(panel, control, message);
        DisplayPanel(panel);
    } else {
        HidePanel(panel);
    }
}

void QS_ViewMessage_delay(int panel, int control, const char *message, double seconds) {
    SetCtrlVal(panel, control, message);
    DisplayPanel(panel);
    Delay(seconds);
    HidePanel(panel);
}

void QS_SetProgressBar(int parentPanel, int panel, int control, double value, int action) {
    switch (action) {
    case 0:
        QS_SetSubPanelPos(parentPanel, panel, -1, -1);
        DisplayPanel(panel);
        break;
    case 1:
        SetCtrlVal(panel, control, value);
        break;
    case 2:
        HidePanel(panel);
        break;
    default:
        break;
    }
    // The caller keeps working after this returns; without this the bar would not move.
    ProcessDrawEvents();
}

void QS_SetSubPanelPos(int parentPanel, int panel, int leftOffset, int topOffset) {
    static int parentTop, parentLeft, parentHeight, parentWidth;
    static int centreTop, centreLeft;
    static int height, width;
    static int top, left;

    // Top and left place the window's outer corner, so the sizes are the outer ones too: with
    // the client sizes a frame and a menu bar would push the panel off centre.
    GetPanelAttribute(parentPanel, ATTR_TOP, &parentTop);
    GetPanelAttribute(parentPanel, ATTR_LEFT, &parentLeft);
    GetPanelAttribute(parentPanel, ATTR_OUTER_HEIGHT, &parentHeight);
    GetPanelAttribute(parentPanel, ATTR_OUTER_WIDTH, &parentWidth);
    centreTop = static_cast<int>(parentTop + parentHeight / 2.0);
    centreLeft = static_cast<int>(parentLeft + parentWidth / 2.0);

    GetPanelAttribute(panel, ATTR_OUTER_HEIGHT, &height);
    GetPanelAttribute(panel, ATTR_OUTER_WIDTH, &width);
    top = topOffset < 0 ? static_cast<int>(centreTop - height / 2.0) : parentTop + topOffset;
    left = leftOffset < 0 ? static_cast<int>(centreLeft - width / 2.0) : parentLeft + leftOffset;
    SetPanelPos(panel, top, left);
}

int QS_PlotXY_Window_double(int panel, int control, const double *x, const double *y, int count,
                            int window, int plotStyle, int pointStyle, int lineStyle,
                            int pointFrequency, int color) {
    static PlotState state;
    return plot_window(state, panel, control, x, y, count, window, VAL_DATA_DOUBLE, plotStyle,
                       pointStyle, lineStyle, pointFrequency, color);
}

int QS_PlotXY_Window_float(int panel, int control, const float *x, const float *y, int count,
                           int window, int plotStyle, int pointStyle, int lineStyle,
                           int pointFrequency, int color) {
    static PlotState state;
    return plot_window(state, panel, control, x, y, count, window, VAL_DATA_FLOAT, plotStyle,
                       pointStyle, lineStyle, pointFrequency, color);
}

int QS_GetGraphColor_PlotGrid(int panel, int control, int *color1081, int *color1080) {
    GetCtrlAttribute(panel, control, ATTR_GRID_COLOR, color1081);
    GetCtrlAttribute(panel, control, ATTR_PLOT_BGCOLOR, color1080);
    return 1;
}

int QS_SetGraphColor_PlotGrid(int panel, int control, int color1081, int color1080) {
    SetCtrlAttribute(panel, control, ATTR_GRID_COLOR, color1081);
    SetCtrlAttribute(panel, control, ATTR_PLOT_BGCOLOR, color1080);
    return 1;
}

} // extern "C"
