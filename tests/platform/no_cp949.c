// SPDX-License-Identifier: MIT
/* Preloaded into a test program to stand for a C library without a CP949 converter: every
   conversion to or from CP949 is refused as iconv_open refuses an unknown code set. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <iconv.h>
#include <string.h>

iconv_t iconv_open(const char *to, const char *from) {
    if (strcmp(to, "CP949") == 0 || strcmp(from, "CP949") == 0) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    iconv_t (*next)(const char *, const char *) =
        (iconv_t(*)(const char *, const char *))dlsym(RTLD_NEXT, "iconv_open");
    return next(to, from);
}
