// SPDX-License-Identifier: MIT
// The recovery folder's files on the disk: exclusive private creation, rename into place,
// reads that never follow a link nor wait on a pipe, moves that never replace.
#include "Hourbook_SafetyFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Folder_Of(const std::string &path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Name_Of(const std::string &path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The rename lives in the folder: until the folder is on the disk a power cut may bring back
// the old file.
void Sync_Folder(const std::string &folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool Write_All(int fd, const unsigned char *bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO;
            return false;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// A group that holds the user alone: the user's primary group, named as the user, with no
// other members listed (a user private group).
bool Users_Own_Group(gid_t group) {
    if (group != getegid())
        return false;
    std::vector<char> buffer(16384);
    passwd user;
    passwd *found_user = nullptr;
    struct group entry;
    struct group *found_group = nullptr;
    if (getpwuid_r(geteuid(), &user, buffer.data(), buffer.size() / 2, &found_user) != 0 ||
        found_user == nullptr)
        return false;
    if (getgrgid_r(group, &entry, buffer.data() + buffer.size() / 2, buffer.size() / 2,
                   &found_group) != 0 ||
        found_group == nullptr)
        return false;
    const bool alone = found_group->gr_mem == nullptr || found_group->gr_mem[0] == nullptr ||
                       (std::strcmp(found_group->gr_mem[0], found_user->pw_name) == 0 &&
                        found_group->gr_mem[1] == nullptr);
    return alone && std::strcmp(found_group->gr_name, found_user->pw_name) == 0;
}

} // namespace

int Safety_File_Write(const std::string &path, const void *bytes, std::size_t size) {
    const std::string folder = Folder_Of(path);
    // Hidden, so that nothing listing the folder takes a half-written file for a journal.
    std::string temporary = folder + "/." + Name_Of(path) + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0 ||
        !Write_All(fd, static_cast<const unsigned char *>(bytes), size) || fsync(fd) != 0)
        error = errno != 0 ? errno : EIO;
    if (close(fd) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return error;
    }
    Sync_Folder(folder);
    return 0;
}

int Safety_File_Write(const std::string &path, const std::vector<unsigned char> &bytes) {
    return Safety_File_Write(path, bytes.data(), bytes.size());
}

int Safety_File_Read(const std::string &path, std::size_t limit, std::vector<unsigned char> *bytes,
                     bool follow_link) {
    bytes->clear();
    const int fd =
        open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return errno;
    struct stat info;
    int error = 0;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (static_cast<unsigned long long>(info.st_size) > limit)
        error = EFBIG;
    // A file that grows while it is read stops at one byte past the limit.
    unsigned char chunk[8192];
    while (error == 0) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0)
            break;
        bytes->insert(bytes->end(), chunk, chunk + got);
        if (bytes->size() > limit)
            error = EFBIG;
    }
    close(fd);
    if (error != 0)
        bytes->clear();
    return error;
}

int Safety_File_Move(const std::string &from, const std::string &to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the exclusive rename: a second name cannot replace one either.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (unlink(from.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
        return error;
    }
    return 0;
}

std::string Safety_Folder_Problem(const std::string &folder) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return "폴더가 아닙니다";
    if (info.st_uid != geteuid())
        return "다른 사용자의 폴더입니다";
    if ((info.st_mode & S_IWOTH) != 0 ||
        ((info.st_mode & S_IWGRP) != 0 && !Users_Own_Group(info.st_gid)))
        return "다른 사용자도 쓸 수 있는 폴더입니다";
    return std::string();
}
