// SPDX-License-Identifier: MIT
// Settings descriptor tables written to and read from real files, and data descriptor tables.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "QS_Toolbox.h"
#include "support/test_files.h"

namespace {

std::string filePath(const char *name) {
    return testfiles::tempDir() + "/" + name;
}

// Writes the table through a stream of its own, as the program does, and returns the bytes.
std::string saveTable(QS_INIDE *table, int count, bool useAppName = false) {
    const std::string path = filePath("save.ini");
    FILE *fp = std::fopen(path.c_str(), "wt");
    EXPECT_NE(fp, nullptr);
    if (useAppName)
        QS_Proc_in_SaveINI(fp, table, count);
    else
        QS_Proc_in_Save_INI(fp, table, count);
    std::fclose(fp);
    return testfiles::readAll(path);
}

// Reads the table from a file holding the given bytes, positioned at `at`; returns where the
// stream was left.
long openTable(const std::string &bytes, QS_INIDE *table, int count, long at = 0,
               bool useAppName = false) {
    const std::string path = filePath("open.ini");
    testfiles::writeAll(path, bytes);
    FILE *fp = std::fopen(path.c_str(), "rt");
    EXPECT_NE(fp, nullptr);
    std::fseek(fp, at, SEEK_SET);
    if (useAppName)
        QS_Proc_in_OpenINI(fp, table, count);
    else
        QS_Proc_in_Open_INI(fp, table, count);
    long left = std::ftell(fp);
    std::fclose(fp);
    return left;
}

TEST(SettingsTable, WritesOneLinePerTypedEntryAndReadsThemBack) {
    int number = 42;
    double real = 1234567.0;
    char text[256] = "홍길동 C:\\Data\\HB_20041231.dat";
    int untouched = 99;
    QS_INIDE table[4] = {};
    QS_Proc_INIDESetting(table, 0, &number, "Count=", QS_TYPE_INT);
    QS_Proc_INIDESetting(table, 1, &real, "Scale=", QS_TYPE_DOUBLE);
    QS_Proc_INIDESetting(table, 2, text, "DataFilenameOnly=", QS_TYPE_STRING);
    QS_Proc_INIDESetting(table, 3, &untouched, "Nothing=", 0);
    EXPECT_STREQ(table[2].key, "DataFilenameOnly=");
    EXPECT_EQ(table[2].target, text);
    EXPECT_EQ(table[2].type, QS_TYPE_STRING);

    const std::string saved = saveTable(table, 4);
    EXPECT_EQ(saved,
              "Count=42\nScale=1.23457e+06\nDataFilenameOnly=홍길동 C:\\Data\\HB_20041231.dat\n");
    EXPECT_EQ(saveTable(table, 4, true), saved);

    number = 0;
    real = 0.0;
    text[0] = '\0';
    EXPECT_EQ(openTable("Header line\n" + saved, table, 4, 5), 5);
    EXPECT_EQ(number, 42);
    EXPECT_DOUBLE_EQ(real, 1234570.0);
    EXPECT_STREQ(text, "홍길동 C:\\Data\\HB_20041231.dat");
    EXPECT_EQ(untouched, 99);

    number = 0;
    EXPECT_EQ(openTable(saved, table, 4, 0, true), 0);
    EXPECT_EQ(number, 42);
}

// Integers are read through the double reader and truncated toward zero; a missing or empty
// item leaves the variable as it was.
TEST(SettingsTable, ReadsEachKindOfEntry) {
    struct Case {
        std::string file;
        int asInt;
        double asDouble;
        std::string asText;
    } cases[] = {
        {"I=7.99\nD=2.5\nS=abc\n", 7, 2.5, "abc"},
        {"I=12.9\nD=-0.125\nS= spaced \n", 12, -0.125, " spaced "},
        {"I=-3.7\n", -3, -1.0, "before"},
        {"I=1e3\n", 1000, -1.0, "before"},
        {"I=abc\nD=abc\n", 0, 0.0, "before"},
        {"I=\nD=\nS=\n", -1, -1.0, ""},
        {"Other=5\n", -1, -1.0, "before"},
        {"I=2147483647\n", INT_MAX, -1.0, "before"},
        // Beyond the 32-bit range an integer is held at the nearest end of it.
        {"I=1e10\n", INT_MAX, -1.0, "before"},
        {"I=-1e10\n", INT_MIN, -1.0, "before"},
        {"I=nan\n", 0, -1.0, "before"},
        {"I=5\r\nS=x\r\n", 5, -1.0, "x\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        int number = -1;
        double real = -1.0;
        char text[256] = "before";
        QS_INIDE table[3] = {};
        QS_Proc_INIDESetting(table, 0, &number, "I=", QS_TYPE_INT);
        QS_Proc_INIDESetting(table, 1, &real, "D=", QS_TYPE_DOUBLE);
        QS_Proc_INIDESetting(table, 2, text, "S=", QS_TYPE_STRING);
        openTable(c.file, table, 3);
        EXPECT_EQ(number, c.asInt);
        EXPECT_DOUBLE_EQ(real, c.asDouble);
        EXPECT_EQ(std::string(text), c.asText);
    }
}

// The program's own table: two text entries and a third that stays zero.
TEST(SettingsTable, ProgramTableWithZeroEntry) {
    char fullPath[256] = "default-full";
    char nameOnly[256] = "default-name";
    QS_INIDE table[3];
    std::memset(table, 0, sizeof table);
    QS_Proc_INIDESetting(table, 0, fullPath, "DataFilenameFullPath=", QS_TYPE_STRING);
    QS_Proc_INIDESetting(table, 1, nameOnly, "DataFilenameOnly=", QS_TYPE_STRING);
    openTable("WorkDir=/home/u/\nDataFilenameFullPath=/home/u/HB_20041231.dat\n"
              "DataFilenameOnly=\n",
              table, 3, 0, true);
    EXPECT_STREQ(fullPath, "/home/u/HB_20041231.dat");
    EXPECT_STREQ(nameOnly, "");
    EXPECT_EQ(saveTable(table, 3, true),
              "DataFilenameFullPath=/home/u/HB_20041231.dat\nDataFilenameOnly=\n");
}

TEST(SettingsTable, NoEntriesAndSkippedCodesTouchNothing) {
    const int codes[] = {0, 1, 2, 4, 5, 8, 9, -1};
    const int n = static_cast<int>(sizeof codes / sizeof codes[0]);
    int values[n];
    QS_INIDE table[n] = {};
    std::string file;
    for (int i = 0; i < n; ++i) {
        values[i] = 100 + i;
        const std::string key = "K" + std::to_string(i) + "=";
        QS_Proc_INIDESetting(table, i, &values[i], key.c_str(), codes[i]);
        file += key + "1\n";
    }
    openTable(file, table, n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(values[i], 100 + i) << "code " << codes[i];
    EXPECT_EQ(saveTable(table, n), "");

    int number = 5;
    QS_INIDE one[1] = {};
    QS_Proc_INIDESetting(one, 0, &number, "K=", QS_TYPE_INT);
    openTable("K=1\n", one, 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(saveTable(one, 0), "");
}

// The key field holds 51 bytes; a longer key is cut instead of spilling into the next entry.
TEST(SettingsTable, LongKeyIsCutToItsField) {
    QS_INIDE table[2] = {};
    int a = 0, b = 0;
    QS_Proc_INIDESetting(table, 1, &b, "Next=", QS_TYPE_INT);
    const std::string longKey = std::string(60, 'k') + "=";
    QS_Proc_INIDESetting(table, 0, &a, longKey.c_str(), QS_TYPE_INT);
    EXPECT_EQ(std::string(table[0].key), std::string(51, 'k'));
    EXPECT_EQ(table[1].target, &b);
    EXPECT_STREQ(table[1].key, "Next=");
}

TEST(DataTable, ElementSizesByCode) {
    struct Case {
        int code;
        int size;
    } cases[] = {{1, 1}, {2, 2},  {3, 4},  {4, 4},  {5, 4},  {6, 8},
                 {8, 4}, {7, 77}, {0, 77}, {9, 77}, {-1, 77}};
    for (const auto &c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        QS_DataDE table[2];
        table[1].target = nullptr;
        table[1].type = 0;
        table[1].elem_size = 77;
        void *block = nullptr;
        QS_Proc_DataDESetting(table, 1, &block, c.code);
        EXPECT_EQ(table[1].target, &block);
        EXPECT_EQ(table[1].type, c.code);
        EXPECT_EQ(table[1].elem_size, c.size);
    }
}

// Each block is released once (a leak or a double release fails the sanitizer run); the
// pointer variables keep their values and entries never filled in are passed over.
TEST(DataTable, ReleasesEveryBlockAndKeepsThePointers) {
    int *numbers = static_cast<int *>(std::malloc(10 * sizeof(int)));
    double *reals = static_cast<double *>(std::malloc(10 * sizeof(double)));
    void *nothing = nullptr;
    const void *numbersBefore = numbers;
    const void *realsBefore = reals;
    QS_DataDE table[4] = {};
    QS_Proc_DataDESetting(table, 0, &numbers, QS_TYPE_INT);
    QS_Proc_DataDESetting(table, 1, &reals, QS_TYPE_DOUBLE);
    QS_Proc_DataDESetting(table, 2, &nothing, QS_TYPE_BYTE);
    QS_IFC_Free_and_NULL(table, 4);
    EXPECT_EQ(static_cast<const void *>(numbers), numbersBefore);
    EXPECT_EQ(static_cast<const void *>(reals), realsBefore);
    QS_IFC_Free_and_NULL(table, 0);
}

} // namespace
