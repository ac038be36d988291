// SPDX-License-Identifier: MIT
/* A program of someone else's that uses the installed QS_Toolbox: a title, a time split into
 * hours, minutes and seconds, and a keyed value read from a file. */
#include <QS_Toolbox.h>
#include <stdio.h>

int main(void) {
    char title[256];
    char value[256];
    int h, m, s;
    FILE *fp = tmpfile();
    if (fp == NULL)
        return 1;
    fputs("Header\nWorkDir=/srv/days\nOther=1\n", fp);
    rewind(fp);
    QS_GenProgTitle("QS", "Demo", title);
    QS_Extract_HMS_from_Stime(3725, &h, &m, &s);
    GetStringItem(fp, "WorkDir=", value);
    fclose(fp);
    printf("title=%s hms=%d:%d:%d value=%s\n", title, h, m, s, value);
    return 0;
}
