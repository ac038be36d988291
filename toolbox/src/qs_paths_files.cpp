// SPDX-License-Identifier: MIT
// Paths taken apart and shortened for display, file sizes and fields, block transfers, and text
// moved between a text file and a text box.
//
// Both '\' and '/' separate path components, so Windows paths and POSIX paths both work. The
// buffer rules are the header's.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "platform/savefile.h"

namespace {

constexpr int kTextFileLine = 512; // one text-box line read from a file, with its terminator
char gQSBuffer[1024];              // one text-box line on its way to a file

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Index just past the last separator: where the name part starts (0 when there is none).
size_t name_start(const char *path) {
    size_t start = 0;
    for (size_t i = 0; path[i] != '\0'; ++i) {
        if (is_separator(path[i]))
            start = i + 1;
    }
    return start;
}

// The dot that starts the name's extension, searched from the name's last byte down to its
// second: a leading dot marks a hidden name, not an extension. Null when there is none.
const char *extension_dot(const char *path) {
    const char *name = path + name_start(path);
    size_t n = std::strlen(name);
    for (size_t i = n; i-- > 1;) {
        if (name[i] == '.')
            return name + i;
    }
    return nullptr;
}

void copy_prefix(const char *path, size_t length, char *dest) {
    std::memmove(dest, path, length);
    dest[length] = '\0';
}

// A directory opens as a stream on POSIX systems but not where these routines come from; a
// caller asking for a file's size or text must not get a directory's.
FILE *open_file(const char *fileName, const char *mode) {
    FILE *fp = std::fopen(fileName, mode);
    if (fp == nullptr)
        return nullptr;
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(fp);
        return nullptr;
    }
    return fp;
}

// The length of the stream from its start to its end, the position kept; -1 when it cannot be
// measured or does not fit the int the results are, since a length cut to 32 bits would be
// taken for a small file.
int stream_length(FILE *fp) {
    const long saved = std::ftell(fp);
    std::fseek(fp, 0, SEEK_END);
    const long length = std::ftell(fp);
    std::fseek(fp, saved, SEEK_SET);
    return length >= 0 && length <= INT_MAX ? static_cast<int>(length) : -1;
}

} // namespace

extern "C" {

char *Extract_Filename_only(const char *path, char *dest) {
    const char *name = path + name_start(path);
    std::memmove(dest, name, std::strlen(name) + 1);
    return dest;
}

char *QS_Extract_Filename_only(const char *path, char *dest) {
    return Extract_Filename_only(path, dest);
}

void QS_Get_Path(const char *path, char *dest) {
    size_t start = name_start(path);
    if (start == 0)
        copy_prefix(path, std::strlen(path), dest);
    else
        copy_prefix(path, start - 1, dest);
}

void QS_GetDirectoryName_Only(const char *path, char *dest) {
    copy_prefix(path, name_start(path), dest);
}

void QS_GetDirectoryName_Only2(const char *path, char *dest, int keep) {
    size_t n = name_start(path);
    if (keep == 0 && n > 0) {
        --n;
        if (n > 0 && is_separator(path[n - 1]))
            --n;
    }
    copy_prefix(path, n, dest);
}

char *QS_Get_FileExtension(const char *path, char *dest) {
    const char *dot = extension_dot(path);
    if (dot == nullptr)
        dest[0] = '\0';
    else
        std::memmove(dest, dot, std::strlen(dot) + 1);
    return dest;
}

char *QS_change_extension(char *path, const char *ext) {
    // A path with no name part (empty, or ending in a separator) names no file whose
    // extension could change.
    if (path[name_start(path)] == '\0')
        return path;
    const char *dot = extension_dot(path);
    char *at = path + (dot != nullptr ? dot - path : static_cast<ptrdiff_t>(std::strlen(path)));
    std::memmove(at, ext, std::strlen(ext) + 1);
    return path;
}

void QS_Reduce_Pathname(const char *path, int width, char *dest) {
    const long length = static_cast<long>(std::strlen(path));
    // Too short to hold the drive and the ellipsis: there is nothing to shorten.
    if (length < 6) {
        copy_prefix(path, static_cast<size_t>(length), dest);
        return;
    }
    const long nameLength = static_cast<long>(std::strlen(path + name_start(path)));
    long effective = width > nameLength + 6 ? width : nameLength + 6;
    long skip = length - effective > 0 ? length - effective : 0;
    const char *tail = path + 6 + skip;
    std::memmove(dest, path, 3);
    std::memcpy(dest + 3, "...", 3);
    std::memmove(dest + 6, tail, std::strlen(tail) + 1);
}

void QS_Reduce_Pathname2(const char *path, int width, char *dest) {
    // The form needs 7 leading characters and the ellipsis; a narrower width is taken as that.
    if (width < 10)
        width = 10;
    const size_t length = std::strlen(path);
    if (length <= static_cast<size_t>(width)) {
        copy_prefix(path, length, dest);
        return;
    }
    const size_t tailLength = static_cast<size_t>(width) - 10;
    const char *tail = path + length - tailLength;
    std::memmove(dest, path, 7);
    std::memcpy(dest + 7, "...", 3);
    copy_prefix(tail, tailLength, dest + 10);
}

int QS_GetFileSize(const char *fileName, int *size) {
    FILE *fp = open_file(fileName, "rb");
    if (fp == nullptr)
        return -1;
    const int length = stream_length(fp);
    std::fclose(fp);
    if (length >= 0)
        *size = length;
    return length;
}

int QS_Get_FileLength(FILE *fp) {
    return stream_length(fp);
}

int QS_Get_File_val_cap(FILE *fp, int byteCount, int offset) {
    // The result holds four bytes; a count outside 1 to 4 reads what fits.
    if (byteCount > 4)
        byteCount = 4;
    long saved = std::ftell(fp);
    std::fseek(fp, saved + offset, SEEK_SET);
    uint32_t value = 0;
    for (int i = 0; i < byteCount; ++i) {
        int c = std::fgetc(fp);
        if (c == EOF)
            break;
        value |= static_cast<uint32_t>(c) << (8 * i);
    }
    std::fseek(fp, saved, SEEK_SET);
    return static_cast<int32_t>(value);
}

int QS_Get_FileBlock(FILE *fp, int blockIndex, int blockSize, void *buffer, int byteCount) {
    // The offset is a 32-bit product, as in the files these blocks come from.
    int32_t offset = static_cast<int32_t>(static_cast<int64_t>(blockIndex) * blockSize);
    if (byteCount < 0 || std::fseek(fp, offset, SEEK_SET) != 0)
        return 0;
    size_t n = static_cast<size_t>(byteCount);
    return std::fread(buffer, 1, n, fp) == n ? 1 : 0;
}

int QS_Put_FileBlock(FILE *fp, int blockIndex, int blockSize, const void *data, int byteCount) {
    int32_t offset = static_cast<int32_t>(static_cast<int64_t>(blockIndex) * blockSize);
    if (byteCount < 0 || std::fseek(fp, offset, SEEK_SET) != 0)
        return 0;
    size_t n = static_cast<size_t>(byteCount);
    return std::fwrite(data, 1, n, fp) == n ? 1 : 0;
}

int QS_Write_TextFile_to_TextBox(int panel, int control, const char *fileName) {
    FILE *fp = open_file(fileName, "rt");
    if (fp == nullptr)
        return 0;
    int lines = 0;
    if (GetNumTextBoxLines(panel, control, &lines) == 0 && lines > 0)
        DeleteTextBoxLines(panel, control, 0, lines);
    char piece[kTextFileLine];
    while (std::fgets(piece, kTextFileLine, fp) != nullptr) {
        // Text mode ends a line with CR LF where these files are made; here the stream is
        // binary, so the CR of such a line end goes with its newline.
        size_t n = std::strlen(piece);
        if (n > 0 && piece[n - 1] == '\n') {
            piece[--n] = '\0';
            if (n > 0 && piece[n - 1] == '\r')
                piece[--n] = '\0';
        }
        InsertTextBoxLine(panel, control, VAL_TEXTBOX_END, piece);
    }
    std::fclose(fp);
    return 1;
}

int QS_Write_TextBox_to_TextFile(int panel, int control, const char *fileName) {
    SaveFile *file = SaveFileOpen(fileName);
    if (file == nullptr)
        return 0;
    FILE *fp = SaveFileStream(file);
    int lines = 0;
    if (GetNumTextBoxLines(panel, control, &lines) != 0)
        lines = 0;
    for (int i = 0; i < lines; ++i) {
        gQSBuffer[0] = '\0';
        GetTextBoxLine(panel, control, i, gQSBuffer, sizeof gQSBuffer);
        std::fprintf(fp, "%s\n", gQSBuffer);
    }
    return SaveFileCommit(file) == 1 ? lines : 0;
}

} // extern "C"
