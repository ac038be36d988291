// SPDX-License-Identifier: MIT
// Measured values: engineering unit prefixes, values shown in and read from text controls,
// linear interpolation, extremes of typed arrays, rounding up, colour components and a small
// fingerprint of a text.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "qs_text_fit.h"

namespace {

// The text last shown or read by QS_SetStringVal and QS_GetStringVal, and the status and value
// of the last read.
char gBuffer[260];
int gRet;
double gVal_dbl;

struct PrefixBand {
    double upper; // magnitudes below this bound (and at or above the previous one) use the band
    double factor;
    const char *prefix;
};

// Scaling always multiplies by the constant, so 1000 V becomes exactly 1 kV as a double.
const PrefixBand kBands[] = {
    {1e-15, 1e18, "a"}, {1e-12, 1e15, "f"}, {1e-9, 1e12, "p"},  {1e-6, 1e9, "n"},
    {0.001, 1e6, "μ"},  {1.0, 1000.0, "m"}, {1000.0, 1.0, ""},  {1e6, 0.001, "k"},
    {1e9, 1e-6, "M"},   {1e12, 1e-9, "G"},  {1e15, 1e-12, "T"}, {1e18, 1e-15, "P"},
};
const PrefixBand kExa = {0.0, 1e-18, "E"};

const PrefixBand &band_for(double magnitude) {
    for (const PrefixBand &band : kBands)
        if (magnitude < band.upper)
            return band;
    return kExa;
}

// QS_Adj_val_unit's scaling (see the header), naming the prefix instead of writing it.
double choose_prefix(double value, const char **prefix) {
    static double magnitude;
    static double scaled;
    magnitude = std::fabs(value);
    *prefix = "";
    if (magnitude == 0.0) {
        scaled = value;
    } else {
        const PrefixBand &band = band_for(magnitude);
        scaled = value * band.factor;
        *prefix = band.prefix;
    }
    return scaled;
}

// QS_Adj_val_unit for the display exports, whose unit text lives in a buffer of their own.
double adjust_value_unit(double value, const char *unit, char *unitOut, std::size_t unitSize,
                         int bracket) {
    const char *prefix;
    const double scaled = choose_prefix(value, &prefix);
    qs_fit::format(unitOut, unitSize, "%s%s%s%s", bracket ? "[" : "", prefix, unit,
                   bracket ? "]" : "");
    return scaled;
}

} // namespace

extern "C" {

double QS_Adj_val_unit(double value, const char *unit, char *unitOut, int bracket) {
    const char *prefix;
    const double scaled = choose_prefix(value, &prefix);
    std::sprintf(unitOut, "%s%s%s%s", bracket ? "[" : "", prefix, unit, bracket ? "]" : "");
    return scaled;
}

int QS_SetStringVal(int panel, int control, double value, const char *format) {
    qs_fit::format(gBuffer, sizeof gBuffer, format != nullptr ? format : "%lg", value);
    return SetCtrlVal(panel, control, gBuffer);
}

double QS_GetStringVal(int panel, int control, double *value) {
    gRet = GetCtrlVal(panel, control, gBuffer, static_cast<int>(sizeof gBuffer));
    gVal_dbl = gRet < 0 ? 0.0 : std::atof(gBuffer);
    if (value != nullptr)
        *value = gVal_dbl;
    return gVal_dbl;
}

int QS_SetStringVal_AdjValUnit(int panel, int control, double value, const char *unit,
                               int bracket) {
    static double scaled;
    static char unitText[12];
    static char display[52];
    scaled = adjust_value_unit(value, unit, unitText, sizeof unitText, bracket);
    qs_fit::format(display, sizeof display, "%lg %s", scaled, unitText);
    return SetCtrlVal(panel, control, display);
}

int QS_SetStringVal_AdjValUnit2(int panel, int control, double value, const char *unit, int digits,
                                int bracket) {
    static double scaled;
    static char unitText[12];
    static char display[52];
    static char format[20];
    scaled = adjust_value_unit(value, unit, unitText, sizeof unitText, bracket);
    if (digits >= 3)
        qs_fit::format(format, sizeof format, "%s.%dlg %s", "%", digits, "%s");
    else
        qs_fit::format(format, sizeof format, "%s", "%lg %s");
    qs_fit::format(display, sizeof display, format, scaled, unitText);
    return SetCtrlVal(panel, control, display);
}

double QS_LinearInterp(const double *x, const double *y, int n, double xValue) {
    static int lowerFound;
    static int upperFound;
    static int base;
    static int upper;
    static int i;
    static double candidate;
    static double slope;
    static double result;

    // A table needs two points to have a slope; with fewer the best answer is the one point
    // there is, or nothing.
    if (n < 2)
        return n == 1 ? y[0] : 0.0;

    lowerFound = 0;
    upperFound = 0;
    base = 0;
    slope = 0.0;
    result = 0.0;

    if (xValue < x[0]) {
        slope = (y[1] - y[0]) / (x[1] - x[0]);
        base = 0;
    } else if (xValue > x[n - 1]) {
        slope = (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
        base = n - 2;
    } else {
        for (i = 0; i < n; ++i)
            if (x[i] == xValue)
                return y[i];

        candidate = x[0];
        for (i = 0; i < n; ++i) {
            if (x[i] < xValue && x[i] >= candidate) {
                candidate = x[i];
                base = i;
                lowerFound = 1;
            }
        }
        candidate = x[n - 1];
        for (i = n - 1; i >= 0; --i) {
            if (x[i] > xValue && x[i] <= candidate) {
                candidate = x[i];
                upper = i;
                upperFound = 1;
            }
        }
        if (lowerFound && upperFound)
            slope = (y[upper] - y[base]) / (x[upper] - x[base]);
    }
    result = slope * (xValue - x[base]) + y[base];
    return result;
}

void Find_Max_Min_value(const void *array, int type, int count, double *max, double *min) {
    static int i;
    // Survives between calls: callers rely on a type code the search does not know comparing the
    // element read by the previous call.
    static double element;
    for (i = 0; i < count; ++i) {
        switch (type) {
        case 1:
            element = static_cast<const std::int8_t *>(array)[i];
            break;
        case 2:
        case 3:
            element = static_cast<const std::int32_t *>(array)[i];
            break;
        case 4:
            element = static_cast<const float *>(array)[i];
            break;
        case 5:
            element = static_cast<const double *>(array)[i];
            break;
        default:
            break;
        }
        if (element > *max)
            *max = element;
        if (element < *min)
            *min = element;
    }
}

int QS_ceil(double value) {
    static int whole;
    // Converting a double outside the int range has no defined result.
    if (std::isnan(value))
        return 0;
    if (value > INT_MAX - 1.0)
        return INT_MAX;
    if (value <= INT_MIN)
        return INT_MIN;
    whole = static_cast<int>(value);
    return value - whole > 0 ? whole + 1 : whole;
}

int QS_ThinkVal(const char *text) {
    static std::size_t length;
    static std::size_t i;
    // Summed without sign overflow; callers rely on the result wrapping as a 32-bit sum.
    static unsigned int sum;
    length = std::strlen(text);
    if (length == 0)
        return 0;
    sum = 1;
    if (length >= 2) {
        sum += 2u * static_cast<unsigned int>(static_cast<signed char>(text[1]));
        for (i = 2; i < length; ++i)
            sum += static_cast<unsigned int>(static_cast<signed char>(text[i]));
    }
    return static_cast<int>(sum);
}

int QS_GetR(int color) {
    return (color & 0xFF0000) >> 16;
}

int QS_GetG(int color) {
    return (color & 0xFF00) >> 8;
}

int QS_GetB(int color) {
    return color & 0xFF;
}

} // extern "C"
