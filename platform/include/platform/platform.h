// SPDX-License-Identifier: MIT
// The run-time platform: panels and controls addressed by integer handles, callbacks bound by
// name from the resource file, popups, file dialogs, the timer, the event loop and a few
// system services. One instance per process, shared by the program and the toolbox.
//
// Conventions every operation here (and in date_chart_controls.h, session.h and savefile.h) follows
// unless its own line says otherwise:
// - Results: 0 (or a handle, a count, an answer) on success, a negative UIE_ code on failure.
//   An unknown panel or control is UIE_BAD_HANDLE; an operation or attribute that the control's
//   kind does not have is UIE_BAD_ATTRIBUTE; a row, column, line, index, count, size, colour or
//   value outside what the operation takes, or a null output pointer, is UIE_OUT_OF_RANGE.
//   Operations on panels, controls and the event loop give UIE_NOT_INITIALISED before
//   InitCVIRTE. A refused call changes nothing the program can see, and outputs are written
//   only on success.
// - Texts are CP949 bytes, a null text counting as ""; paths are bytes in the file system's
//   own encoding and are never converted.
// - Text handed back goes into the caller's buffer of size bytes, terminator included, cut
//   before a character that would not fit whole; a null buffer or a size below 1 is
//   UIE_OUT_OF_RANGE. A path is never cut, since a cut path names another file: one that does
//   not fit gives UIE_OUT_OF_RANGE and the buffer holds "".
// - Rows, columns and resource numbers count from 1, text-box lines from 0; colours are
//   0x00RRGGBB.
// - Programmatic changes never raise events; only user actions do.
#pragma once

#include <cstddef>
#include <ctime>

// The library's own build defines PLATFORM_BUILDING and exports; its users import.
#if defined(_WIN32)
#if defined(PLATFORM_BUILDING)
#define PLATFORM_API __declspec(dllexport)
#else
#define PLATFORM_API __declspec(dllimport)
#endif
#else
#define PLATFORM_API __attribute__((visibility("default")))
#endif

// Event codes handed to callbacks.
enum {
    EVENT_COMMIT = 1,
    EVENT_CLOSE = 11,
    EVENT_PANEL_SIZE = 12,
    EVENT_TIMER_TICK = 15,
};

// Attribute codes for panels and controls.
enum {
    ATTR_VISIBLE = 530,
    ATTR_LEFT = 531,
    ATTR_TOP = 532,
    ATTR_WIDTH = 533,
    ATTR_HEIGHT = 540,
    ATTR_TITLE = 573,
    ATTR_PLOT_BGCOLOR = 1080, // graph: plot area background, 0x00RRGGBB
    ATTR_GRID_COLOR = 1081,   // graph: grid lines, 0x00RRGGBB
    ATTR_ENABLED = 1271,      // timer: ticking or not
    // Panels, read only: the window's outer size, frame and menu bar included, the box that
    // top and left place. Before the window is first shown its frame is taken to be that of
    // a shown top-level panel.
    ATTR_OUTER_WIDTH = 20001,
    ATTR_OUTER_HEIGHT = 20002,
};

// Error codes (negative results).
enum {
    UIE_NO_ERROR = 0,
    UIE_BAD_HANDLE = -1,  // no such panel or control
    UIE_NO_FILE = -2,     // a file or folder missing, unreadable or not to be made
    UIE_BAD_FILE = -3,    // resource file malformed
    UIE_NO_RESOURCE = -4, // resource number not in the file
    UIE_UNKNOWN_CALLBACK = -5,
    UIE_BAD_ATTRIBUTE = -6,   // attribute or operation does not apply to this control
    UIE_OUT_OF_RANGE = -7,    // argument outside what the operation takes
    UIE_NOT_INITIALISED = -8, // run time not started
};

// Table cell types, text box and plotting codes.
enum {
    VAL_USE_DEFAULT_CELL_TYPE = -1,
    VAL_TEXTBOX_END = -1,
    VAL_ALL_PLOTS = -1,
    VAL_IMMEDIATE_DRAW = 1,
    VAL_DATA_FLOAT = 3,
    VAL_DATA_DOUBLE = 4,
};

// File- and folder-selection popup buttons and results.
enum {
    VAL_SAVE_BUTTON = 1,
    VAL_LOAD_BUTTON = 3,
    VAL_NO_FILE_SELECTED = 0,
    VAL_EXISTING_FILE_SELECTED = 1,
    VAL_NEW_FILE_SELECTED = 2,
    VAL_NO_DIRECTORY_SELECTED = 0,
    VAL_DIRECTORY_SELECTED = 1,
};

struct Point {
    int x; // column
    int y; // row
};

struct Rect {
    int top;
    int left;
    int height;
    int width;
};

// A cell by column and row; a block of cells by its top row, left column, height and width.
PLATFORM_API Point MakePoint(int x, int y);
PLATFORM_API Rect MakeRect(int top, int left, int height, int width);

typedef int (*CtrlCallbackPtr)(int panel, int control, int event, void *callbackData,
                               int eventData1, int eventData2);
typedef int (*PanelCallbackPtr)(int panel, int event, void *callbackData, int eventData1,
                                int eventData2);
typedef void (*MenuCallbackPtr)(int menuBar, int menuItem, void *callbackData, int panel);

// Callbacks are named in the resource file; the program registers each name before loading.
// A later registration of a name replaces the earlier one; an empty name or a null function
// gives UIE_UNKNOWN_CALLBACK. These work before InitCVIRTE.
PLATFORM_API int RegisterCtrlCallback(const char *name, CtrlCallbackPtr fn);
PLATFORM_API int RegisterPanelCallback(const char *name, PanelCallbackPtr fn);
PLATFORM_API int RegisterMenuCallback(const char *name, MenuCallbackPtr fn);

// Run time. InitCVIRTE starts the program's run time from its argument vector (argv ends with a
// null pointer) and returns 1 (at once when it already runs), or 0 with a one-line reason on
// standard error when no user interface can be brought up: no display, no CP949 converter, or
// a program folder whose path is 260 bytes or longer. InitCVIRTEEx/CloseCVIRTE are the library
// modules' attach and release; they return 1 / nothing and never need a display.
PLATFORM_API int InitCVIRTE(void *hInstance, char **argv, void *reserved);
PLATFORM_API int InitCVIRTEEx(void *hInstance, char **argv, void *reserved);
PLATFORM_API void CloseCVIRTE(void);
// Undoes one InitCVIRTE that returned 1; the last ends the run time in order: every panel still
// loaded is discarded, then the toolkit's application object goes. The program calls it after
// its last RunUserInterface, before main returns; afterwards operations give
// UIE_NOT_INITIALISED until InitCVIRTE starts the run time again.
PLATFORM_API void EndUserInterface(void);
// Runs callbacks until QuitUserInterface and returns the code given to it; calls may nest.
PLATFORM_API int RunUserInterface(void);
// Ends the innermost RunUserInterface with code, after committing a cell edit still open;
// asked for while none runs, it ends the next one at once.
PLATFORM_API int QuitUserInterface(int code);
// Commits an edit still open in a table cell, and text still being composed, as Enter would,
// for a program about to act on something that did not come from the user (a file changed on
// disk) and must first have what the user typed. 1 when the program has heard every such
// commit (or there was none); 0 when events are being kept (a popup waits, or earlier events
// still wait to be delivered) and a commit waits among them; UIE_NOT_INITIALISED before
// InitCVIRTE.
PLATFORM_API int CommitOpenEdits(void);
// Paints what is pending; no user input is handled and no callback runs. Events that arise
// meanwhile (a close, a resize, a cell commit, timer ticks) are kept and reach the program in
// order once the caller has returned to the event loop; a timer's ticks count as one.
PLATFORM_API int ProcessDrawEvents(void);
// Handles everything pending, user input and callbacks included, then returns.
PLATFORM_API int ProcessSystemEvents(void);
// Blocks the caller for seconds (not at all for 0, a negative number or NaN); the screen still
// repaints, but no callback runs and user input waits until the delay is over. Events that
// arise meanwhile are kept and delivered as ProcessDrawEvents's. Before InitCVIRTE it sleeps.
PLATFORM_API void Delay(double seconds);
// Sets *otherInstanceIsRunning (null: not set) to 1 when this program already runs for the
// same user, else 0 (also on failure); with activateOtherInstance 1 that instance brings its
// main panel to the front. The first caller becomes the running instance. UIE_NOT_INITIALISED
// before InitCVIRTE, UIE_NO_FILE when the user's run-time folder or lock file cannot be used.
PLATFORM_API int CheckForDuplicateAppInstance(int activateOtherInstance,
                                              int *otherInstanceIsRunning);

// Panels. Top and left (SetPanelPos, ATTR_TOP, ATTR_LEFT) are the window's outer corner, frame
// included (for a child panel: within the parent's client area), so a position set reads back
// exactly; width and height are the client area, without the menu bar. Only a user's resize
// raises EVENT_PANEL_SIZE; a user's close raises EVENT_CLOSE and the window stays unless the
// panel has no callback, in which case it is hidden.
//
// LoadPanel returns the new, hidden panel's handle (positive). A relative file name is looked
// up beside the program, else in its installed data (../share/<package>/), never in the
// working directory. parentPanel 0 makes a window of its own; another panel's handle places
// the new panel inside that panel's client area (no such panel: UIE_BAD_HANDLE). A file that
// is missing (UIE_NO_FILE), malformed (UIE_BAD_FILE), without the resource (UIE_NO_RESOURCE)
// or naming an unregistered callback (UIE_UNKNOWN_CALLBACK) leaves nothing behind and is
// named with its reason on standard error.
PLATFORM_API int LoadPanel(int parentPanel, const char *fileName, int resourceId);
// Shows the panel in front (one already shown is raised) and makes its window active; a panel
// with nothing to type into or press (a message, a progress bar) leaves the keyboard where it is.
PLATFORM_API int DisplayPanel(int panel);
// Hides the panel; it keeps its controls, values and callbacks until shown again.
PLATFORM_API int HidePanel(int panel);
// Discards the panel and its child panels; may be called from the panel's own callback.
PLATFORM_API int DiscardPanel(int panel);
// Panels take ATTR_VISIBLE (setting it is DisplayPanel or HidePanel), ATTR_TOP, ATTR_LEFT,
// ATTR_WIDTH and ATTR_HEIGHT (a negative size is UIE_OUT_OF_RANGE), read ATTR_OUTER_WIDTH and
// ATTR_OUTER_HEIGHT, and take ATTR_TITLE as text only; other codes give UIE_BAD_ATTRIBUTE.
PLATFORM_API int GetPanelAttribute(int panel, int attribute, int *value);
PLATFORM_API int GetPanelAttribute(int panel, int attribute, char *text, int size);
PLATFORM_API int SetPanelAttribute(int panel, int attribute, int value);
PLATFORM_API int SetPanelAttribute(int panel, int attribute, const char *text);
// Moves the panel's outer corner to (top, left), wherever that is, off screen included.
PLATFORM_API int SetPanelPos(int panel, int top, int left);
// Brings a top-level panel whose title strip no screen shows (say, a position saved while a
// second monitor was attached) to the primary screen's top-left corner, keeping its size.
// Returns 1 when it moved the panel, 0 when the panel could be reached or is a child panel.
PLATFORM_API int KeepPanelOnScreen(int panel);

// Controls. Text goes to a label, a text or numeric field (as given: a numeric field shows any
// text), a date control ("YYYY-MM-DD", see date_chart_controls.h) or a text box, which appends it;
// other kinds give UIE_BAD_ATTRIBUTE.
PLATFORM_API int SetCtrlVal(int panel, int control, const char *text);
// A progress bar takes a finite number, held within its range (UIE_OUT_OF_RANGE for NaN or an
// infinity); a control that takes text is given the number as text of up to 15 significant
// digits; others give UIE_BAD_ATTRIBUTE.
PLATFORM_API int SetCtrlVal(int panel, int control, int value);
PLATFORM_API int SetCtrlVal(int panel, int control, double value);
// The text of a label, a field or a date control, or a text box's whole text; other kinds
// give UIE_BAD_ATTRIBUTE.
PLATFORM_API int GetCtrlVal(int panel, int control, char *text, int size);
// A numeric field's text read in the C locale (UIE_OUT_OF_RANGE when it is no number), a
// progress bar's value; the int form rounds to nearest and refuses a value outside the int
// range with UIE_OUT_OF_RANGE; other controls UIE_BAD_ATTRIBUTE. *value changes only on success.
PLATFORM_API int GetCtrlVal(int panel, int control, int *value);
PLATFORM_API int GetCtrlVal(int panel, int control, double *value);
// Every control with a face takes ATTR_VISIBLE, ATTR_LEFT and ATTR_TOP (within the client
// area), ATTR_WIDTH and ATTR_HEIGHT (negative: UIE_OUT_OF_RANGE); a graph also takes
// ATTR_PLOT_BGCOLOR and ATTR_GRID_COLOR, a timer only ATTR_ENABLED. Other codes give
// UIE_BAD_ATTRIBUTE.
PLATFORM_API int GetCtrlAttribute(int panel, int control, int attribute, int *value);
PLATFORM_API int SetCtrlAttribute(int panel, int control, int attribute, int value);
// Gives the control the keyboard focus; UIE_BAD_ATTRIBUTE for one that takes no focus.
PLATFORM_API int SetActiveCtrl(int panel, int control);
// The control with the panel's focus (or that gets it when the window is next active);
// UIE_OUT_OF_RANGE when no control has it.
PLATFORM_API int GetActiveCtrl(int panel);

// Tables. Every cell holds text; the cell type is accepted and ignored. A cell outside the
// table is UIE_OUT_OF_RANGE. The active cell is the one the user clicked or moved to, or the
// program set with SetActiveTableCell or SetTableSelection (which makes the selection's
// top-left cell active, so commands on "the active row" act on the row the user sees
// selected); both scroll it into view. A user's finished cell edit raises EVENT_COMMIT with
// eventData1 = row and eventData2 = column.
//
// InsertTableRows puts count (0 or more) empty rows in before row index, or after the last row
// for index -1. DeleteTableRows deletes count rows from index on, -1 meaning every row from
// index on; (1, -1) empties any table, an empty one included. GetNumTableRows and
// GetNumTableColumns give the table's size.
PLATFORM_API int InsertTableRows(int panel, int control, int index, int count, int cellType);
PLATFORM_API int DeleteTableRows(int panel, int control, int index, int count);
PLATFORM_API int GetNumTableRows(int panel, int control, int *rows);
PLATFORM_API int GetNumTableColumns(int panel, int control, int *columns);
PLATFORM_API int SetTableCellVal(int panel, int control, Point cell, const char *text);
// SetTableRows replaces every row with rows rows (0 or more) whose texts come row by row,
// texts[(row - 1) * columns + column - 1] (a null text is an empty cell); columns must be the
// table's column count, else UIE_OUT_OF_RANGE and the table stays as it was. The cells get no
// background nor tooltip; no event is raised, and an open cell edit is closed unsaved, as
// DeleteTableRows closes it. The table takes its new size once, not once a row.
PLATFORM_API int SetTableRows(int panel, int control, const char *const texts[], int rows,
                              int columns);
PLATFORM_API int GetTableCellVal(int panel, int control, Point cell, char *text, int size);
// Row and column 0 when no cell is active: on an empty table, before any cell was made active,
// or after its row was deleted with no row left.
PLATFORM_API int GetActiveTableCell(int panel, int control, Point *cell);
PLATFORM_API int SetActiveTableCell(int panel, int control, Point cell);
// An empty block (height or width 0) clears the selection; a negative size or a block reaching
// outside the table is UIE_OUT_OF_RANGE.
PLATFORM_API int SetTableSelection(int panel, int control, Rect selection);
// The smallest block holding every selected cell; height and width 0 when none is selected.
PLATFORM_API int GetTableSelection(int panel, int control, Rect *selection);
// Cell editors of the column refuse typed, pasted or composed text that would make the cell
// longer than bytes of CP949 (0: no limit); a paste keeps the whole characters that fit. Text
// the program sets is not cut.
PLATFORM_API int SetTableColumnMaxBytes(int panel, int control, int column, int bytes);

// Table extras; none of these raises an event. A cell's background is 0x00RRGGBB or -1 for the
// table's own (other values: UIE_OUT_OF_RANGE); a cell's tooltip shows when the pointer rests
// on it ("" for none). Column widths are in pixels, at least 1; a stretching column takes no
// set width.
PLATFORM_API int SetTableCellBackground(int panel, int control, Point cell, int color);
PLATFORM_API int GetTableCellBackground(int panel, int control, Point cell, int *color);
PLATFORM_API int SetTableCellTooltip(int panel, int control, Point cell, const char *text);
PLATFORM_API int GetTableCellTooltip(int panel, int control, Point cell, char *text, int size);
// 1 when the cell shows exactly what text would show once set (so bytes that are not CP949
// count as themselves), 0 otherwise.
PLATFORM_API int TableCellShows(int panel, int control, Point cell, const char *text);
PLATFORM_API int GetTableColumnWidth(int panel, int control, int column, int *width);
PLATFORM_API int SetTableColumnWidth(int panel, int control, int column, int width);

// Text boxes. Lines end with a line feed ("\r\n" is taken as one); a final line feed ends the
// last line without starting another, so "a\nb\n" and "a\nb" both hold the lines "a" and "b",
// "" holds none and "\n" one empty line. SetCtrlVal appends its text as given; ResetTextBox
// replaces the whole text; GetCtrlVal gives the whole text and GetNumTextBoxLines counts the
// lines.
PLATFORM_API int ResetTextBox(int panel, int control, const char *text);
// Puts the text in as a line of its own, ended by a line feed, before line index (-1 or the
// number of lines: after the last).
PLATFORM_API int InsertTextBoxLine(int panel, int control, int index, const char *text);
// Removes count lines from first on (-1: all of them); first may be the number of lines when
// count is 0 or -1.
PLATFORM_API int DeleteTextBoxLines(int panel, int control, int first, int count);
PLATFORM_API int GetNumTextBoxLines(int panel, int control, int *lines);
// A line without its line feed.
PLATFORM_API int GetTextBoxLine(int panel, int control, int index, char *text, int size);

// Graphs. PlotXY takes float or double arrays (another data type: UIE_BAD_ATTRIBUTE; a negative
// count or a missing array: UIE_OUT_OF_RANGE), leaves out points that are not finite, and
// returns a positive plot handle; both axes follow the data of every plot on the graph. Point
// style 0 draws no markers, line styles 1 to 4 are dashed; plot style and point frequency are
// not used.
PLATFORM_API int PlotXY(int panel, int control, const void *xArray, const void *yArray,
                        int numberOfPoints, int xDataType, int yDataType, int plotStyle,
                        int pointStyle, int lineStyle, int pointFrequency, int color);
// Deletes one plot, or every plot for VAL_ALL_PLOTS (an unknown handle is UIE_BAD_HANDLE);
// refresh VAL_IMMEDIATE_DRAW repaints at once.
PLATFORM_API int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh);

// Popups wait for the user; meanwhile no callback runs and events are kept, as during
// ProcessDrawEvents. Before InitCVIRTE, and once the session has ended (session.h), they do not
// wait and give their default answer: 0, no, cancel, no file (a message before InitCVIRTE goes
// to standard error instead).
PLATFORM_API int MessagePopup(const char *title, const char *text); // returns 0
// 1 for yes, 0 for no (Escape and the close button are no).
PLATFORM_API int ConfirmPopup(const char *title, const char *text);
// Asks with two answers in the caller's words: 1 for the first, 2 for the second, 0 when the
// box is closed or Escape is pressed. Tests and scripts answer "1", "2" or anything else for 0.
PLATFORM_API int ChoicePopup(const char *title, const char *message, const char *first,
                             const char *second);
// As ChoicePopup with three answers: 1, 2 or 3, 0 when closed; Enter chooses the first.
PLATFORM_API int ChoicePopup3(const char *title, const char *message, const char *first,
                              const char *second, const char *third);
// SaveChangesPopup asks whether to save changes before they could be lost, with the buttons
// 저장, 저장 안 함 and 취소; Escape and the window's close button are 취소.
enum {
    VAL_CANCEL_ANSWER = 0,
    VAL_SAVE_ANSWER = 1,
    VAL_DISCARD_ANSWER = 2,
};
PLATFORM_API int SaveChangesPopup(const char *title, const char *text);
// The file dialog, starting in defaultDirectory (null or "": the working directory) with
// defaultFileName chosen; fileTypeList is "*.dat;*.txt"-like. VAL_SAVE_BUTTON asks for a file
// to write, VAL_LOAD_BUTTON for an existing one. restrictDirectory keeps the user in the start
// directory; restrictExtension offers only the listed types (and gives a saved name without an
// extension the first type's); allowCancel 0 asks again after a cancel; allowMakeDirectory
// offers a new folder. Returns VAL_NO_FILE_SELECTED (cancelled, or a folder chosen; pathOut
// ""), VAL_EXISTING_FILE_SELECTED or VAL_NEW_FILE_SELECTED with the path in pathOut.
PLATFORM_API int FileSelectPopup(const char *defaultDirectory, const char *defaultFileName,
                                 const char *fileTypeList, const char *title, int buttonLabel,
                                 int restrictDirectory, int restrictExtension, int allowCancel,
                                 int allowMakeDirectory, char *pathOut, int pathSize);
// The folder dialog, starting in defaultDirectory (null or "": the working directory), showing
// folders only; allowCancel 0 asks again after a cancel; allowMakeDirectory offers a new
// folder. Returns VAL_DIRECTORY_SELECTED with the chosen folder's path in pathOut,
// VAL_NO_DIRECTORY_SELECTED (cancelled, or what was chosen is no folder; pathOut ""), or
// UIE_OUT_OF_RANGE when the path does not fit pathSize (pathOut "").
PLATFORM_API int DirSelectPopup(const char *defaultDirectory, const char *title, int allowCancel,
                                int allowMakeDirectory, char *pathOut, int pathSize);

// Folders for the program's files, without a trailing separator. An installed program (its
// folder cannot be written, or its data sits in ../share/hourbook/) keeps the user's files
// elsewhere: GetProjectDir then names $XDG_DATA_HOME/hourbook and GetSettingsDir
// $XDG_CONFIG_HOME/hourbook (defaults ~/.local/share, ~/.config), made on first use readable
// by the user alone. Run from a folder it can write, both name the program's own directory.
// UIE_NO_FILE when the folder could not be made (it is still named, so that a save there fails
// visibly) or no home folder is known ("").
PLATFORM_API int GetProjectDir(char *directory, int size);
PLATFORM_API int GetSettingsDir(char *directory, int size);
// A path as CP949 text for a message (characters CP949 cannot hold become '?'); never a path.
PLATFORM_API int PathToText(const char *path, char *text, int size);
// directory + '/' + fileName; no separator is added after a directory that ends in one, and an
// empty directory gives the name alone.
PLATFORM_API int MakePathname(const char *directory, const char *fileName, char *path, int size);

// The clock behind every reading of the time in the program and the toolbox (tests may pin
// it). PlatformTime returns the calendar time, also stored in *out unless out is null.
// PlatformLocalTime is localtime of *t (null: now): its result is overwritten by the next call,
// and null for a time it cannot break down.
PLATFORM_API time_t PlatformTime(time_t *out);
PLATFORM_API struct tm *PlatformLocalTime(const time_t *t);
