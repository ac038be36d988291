// SPDX-License-Identifier: MIT
// The library's interface as the loader sees it: the dynamic symbols of the built library and
// what the built program imports from it.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Comparison with the built library runs in both directions, so adding or removing an exported
// function means editing this set and the count in the first test. The groups only help reading;
// the set orders the names itself, which the set algorithms below rely on.
const std::set<std::string> kExports = {
    // Library frame, start-up and release
    "QS_InitDLL",
    "QS_GenProgTitle",
    "QS_Check_DualAppInstance",
    "QS_Free_and_NULL",
    // Keyed items in text files and strings
    "GetStringItem",
    "GetStringItem_mode",
    "Move_File_Pointer_next_string",
    "QS_GetStringItem",
    "QS_GetStringItem_long",
    "QS_GetStringItem_double",
    "QS_GetSectionItem",
    "QS_GetSectionItem_long",
    "QS_GetSectionItem_double",
    "QS_Capture_String_from_fp",
    "QS_Move_String_Index_next_string",
    "QS_GetStringItem_from_String",
    "QS_GetStringItem_long_from_String",
    "QS_GetStringItem_double_from_String",
    // Settings descriptor tables
    "QS_Proc_INIDESetting",
    "QS_Proc_in_Open_INI",
    "QS_Proc_in_Save_INI",
    "QS_Proc_in_OpenINI",
    "QS_Proc_in_SaveINI",
    "QS_Proc_DataDESetting",
    "QS_IFC_Free_and_NULL",
    // Clock-time conversions and date strings
    "QS_Generate_Date_string",
    "QS_Generate_Time_string",
    "QS_Extract_HMS_from_Stime",
    "Extract_HMS_from_Htime",
    "QS_Extract_HMS_from_Htime",
    "QS_Calc_Htime",
    "QS_GenString_by_CurrDateTime",
    "QS_GenString_by_DateTime",
    "QS_StartTimer",
    "QS_StopTimer",
    // Paths and files
    "Extract_Filename_only",
    "QS_Extract_Filename_only",
    "QS_GetFileSize",
    "QS_Get_FileExtension",
    "QS_change_extension",
    "QS_Get_FileLength",
    "QS_Get_File_val_cap",
    "QS_Get_Path",
    "QS_GetDirectoryName_Only",
    "QS_GetDirectoryName_Only2",
    "QS_Get_FileBlock",
    "QS_Put_FileBlock",
    "QS_Reduce_Pathname",
    "QS_Reduce_Pathname2",
    "QS_Write_TextFile_to_TextBox",
    "QS_Write_TextBox_to_TextFile",
    // String utilities
    "PLV_All_Trim",
    "PLV_LTrim",
    "PLV_RTrim",
    "PLV_Trim",
    "Count_item_in_string",
    "QS_str_SrchChar",
    "QS_Search_colon",
    "QS_Conv_String_to_ASCII_Symbol",
    "QS_Conv_CRLF_to_LF",
    "QSPHP_htmlentities",
    "QS_Del_nl",
    "QS_sgets",
    "QS_Swap_int",
    "QS_Swap_String",
    "QS_InsertChar_before_String",
    // Numeric values, units and interpolation
    "QS_Adj_val_unit",
    "QS_SetStringVal",
    "QS_GetStringVal",
    "QS_SetStringVal_AdjValUnit",
    "QS_SetStringVal_AdjValUnit2",
    "QS_ThinkVal",
    "QS_ceil",
    "QS_LinearInterp",
    "Find_Max_Min_value",
    "QS_GetR",
    "QS_GetG",
    "QS_GetB",
    // Panel, message and graph helpers
    "PLV_ValuePopup",
    "PLV_StrValuePopup",
    "CalibrationMainPanel",
    "QS_ViewLogo",
    "QS_ViewLogo_delay",
    "QS_ViewMessage",
    "QS_ViewMessage_delay",
    "QS_SetProgressBar",
    "QS_SetSubPanelPos",
    "QS_PlotXY_Window_double",
    "QS_PlotXY_Window_float",
    "QS_GetGraphColor_PlotGrid",
    "QS_SetGraphColor_PlotGrid",
    // Date-time record
    "QS_DATETIME_Get",
    "QS_DATETIME_Get_Current",
    "QS_DATETIME_Reset",
    "QS_DATETIME_Generate_String",
    "fwrite_QS_DATETIME",
    "fread_QS_DATETIME",
};

// Has to stay a subset of kExports and in step with what the program really calls: a new call
// fails the import test as unexpected, a dropped one as missing.
const std::set<std::string> kImportedByHourbook = {
    "QS_InitDLL",          "QS_Check_DualAppInstance", "QS_Proc_in_OpenINI",
    "QS_Proc_in_SaveINI",  "QS_Proc_INIDESetting",     "QS_Free_and_NULL",
    "QS_GetStringItem",    "QS_GetStringItem_long",    "QS_GetDirectoryName_Only",
    "QS_change_extension", "QS_GenString_by_DateTime", "QS_Extract_HMS_from_Stime",
};

// Dynamic symbols of a built file as nm lists them: name (version suffix removed) to type letter.
std::map<std::string, char> dynamicSymbols(const std::string &file, const char *which) {
    // Single quotes keep blanks in the path intact through the shell. Folding stderr into stdout
    // puts nm's own complaint into the failure text printed after pclose.
    const std::string command = std::string("nm -D ") + which + " '" + file + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    std::map<std::string, char> symbols;
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and an empty map goes back. Both tests stop on an empty library map.
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run: " << command;
        return symbols;
    }
    std::string output;
    char chunk[4096];
    size_t n;
    // The output is drained to its end before pclose, so nm can finish writing. fread adds no
    // terminator, hence the append with an explicit length.
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, n);
    // pclose gives the wait status, which is 0 only when the command ran and exited with 0. The
    // check is not fatal, so whatever was printed is still parsed.
    EXPECT_EQ(pclose(pipe), 0) << command << "\n" << output;

    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // "0000000000001234 T name" for defined symbols, "                 U name" for undefined.
        std::istringstream fields(line);
        // Undefined symbols have no address, so their fields sit one place to the left. "U
        // QS_InitDLL" leaves third empty and takes type from first and name from second;
        // "0000000000001234 T QS_InitDLL" takes them from second and third.
        std::string first, second, third;
        fields >> first >> second >> third;
        std::string type = third.empty() ? first : second;
        std::string name = third.empty() ? second : third;
        // A type is a single letter, which filters out blank lines and error text: "nm: lib.so: no
        // symbols" would give the type "lib.so:" and is skipped.
        if (type.size() != 1 || name.empty())
            continue;
        name = name.substr(0, name.find('@'));
        symbols[name] = type[0];
    }
    return symbols;
}

// Names the C and C++ implementations reserve (leading underscore) belong to the toolchain.
bool isOurs(const std::string &name) {
    // Mangled C++ names also start with an underscore (_Z...) under the usual ABI, so the
    // comparisons below deal with plain C names only.
    return !name.empty() && name[0] != '_';
}

std::string listed(const std::set<std::string> &names) {
    std::string text;
    for (const std::string &name : names)
        text += "  " + name + "\n";
    return text;
}

// A name entered twice collapses inside a set without notice; the fixed counts bring that to
// light, as they do a line lost while editing.
TEST(Exports, IndexHasNinetySevenNames) {
    EXPECT_EQ(kExports.size(), 97u);
    EXPECT_EQ(kImportedByHourbook.size(), 12u);
    EXPECT_TRUE(std::includes(kExports.begin(), kExports.end(), kImportedByHourbook.begin(),
                              kImportedByHourbook.end()));
}

TEST(Exports, LibraryDefinesExactlyTheIndexAsFunctions) {
    const auto symbols = dynamicSymbols(HB_TOOLBOX_LIB, "--defined-only");
    // Without this stop, a failed nm run would be reported as every name missing.
    ASSERT_FALSE(symbols.empty());

    std::set<std::string> missing, notFunctions, extra;
    // Differences are collected first and checked at the end, so one run shows them all.
    for (const std::string &name : kExports) {
        const auto found = symbols.find(name);
        // 'T' marks a global symbol in the code section. Data ('D', 'B') and weak symbols ('W')
        // land in notFunctions together with their letter.
        if (found == symbols.end())
            missing.insert(name);
        else if (found->second != 'T')
            notFunctions.insert(name + " (" + found->second + ")");
    }
    // The reverse pass looks only at names absent from the index, so one exported with the wrong
    // type is not reported twice.
    for (const auto &[name, type] : symbols)
        if (isOurs(name) && kExports.count(name) == 0)
            extra.insert(name + " (" + type + ")");

    EXPECT_TRUE(missing.empty()) << "not exported:\n" << listed(missing);
    EXPECT_TRUE(notFunctions.empty()) << "exported, but not as functions:\n"
                                      << listed(notFunctions);
    EXPECT_TRUE(extra.empty()) << "exported beyond the index:\n" << listed(extra);
}

TEST(Exports, HourbookImportsExactlyItsTwelve) {
    const auto library = dynamicSymbols(HB_TOOLBOX_LIB, "--defined-only");
    const auto program = dynamicSymbols(HB_HOURBOOK_EXE, "--undefined-only");
    // Only the library map needs this guard: an empty program map shows up below as all twelve
    // names missing.
    ASSERT_FALSE(library.empty());

    // Intersecting with the library's own definitions drops what the program takes from elsewhere,
    // such as the C library.
    std::set<std::string> imported;
    for (const auto &[name, type] : program)
        if (library.count(name) != 0 && isOurs(name))
            imported.insert(name);

    // Both inputs are sorted sets, as set_difference requires. Results come out in ascending
    // order, so the end of the target set is a fitting insertion hint.
    std::set<std::string> missing, unexpected;
    std::set_difference(kImportedByHourbook.begin(), kImportedByHourbook.end(), imported.begin(),
                        imported.end(), std::inserter(missing, missing.end()));
    std::set_difference(imported.begin(), imported.end(), kImportedByHourbook.begin(),
                        kImportedByHourbook.end(), std::inserter(unexpected, unexpected.end()));
    EXPECT_TRUE(missing.empty()) << "not imported by Hourbook:\n" << listed(missing);
    EXPECT_TRUE(unexpected.empty()) << "imported beyond the twelve:\n" << listed(unexpected);
}

} // namespace
