// SPDX-License-Identifier: MIT
// The window's layout across starts: the main window's size, the task table's column widths,
// the display panel's size and place. They live in a file of their own beside the settings
// file, so the settings file keeps its lines; losing or damaging this file only brings back
// the resource file's defaults.
#pragma once

#define HOURBOOK_LAYOUT_HEADER "Hourbook Window Layout v1"

// Where the layout file lives: the settings file's path with the extension ".layout".
void Layout_Path(char *path, int size);
// Applies what the file holds to the panels (each line that reads whole and sensible);
// returns the number of lines applied.
int Restore_Window_Layout(const char *path);
// Writes the layout of the panels as they are now, replacing the file only when every byte
// was written. 1 written, 0 not.
int Save_Window_Layout(const char *path);
