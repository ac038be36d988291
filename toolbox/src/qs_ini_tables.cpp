// SPDX-License-Identifier: MIT
// Settings descriptor tables: a program lists its settings once (where each lives, its key, its
// type) and reads or writes all of them with one call. Data descriptor tables list allocated
// blocks so they can be released together.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QS_Toolbox.h"

namespace {

// An int entry's stored number as QS_Proc_in_Open_INI reads it: see the header.
int truncate_to_int(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

extern "C" {

void QS_Proc_INIDESetting(QS_INIDE *table, int index, void *target, const char *key, int type) {
    QS_INIDE &entry = table[index];
    entry.target = target;
    // The key field is fixed in size; a longer key is cut rather than spilled into the entry
    // that follows.
    size_t n = std::strlen(key);
    if (n > sizeof entry.key - 1)
        n = sizeof entry.key - 1;
    std::memcpy(entry.key, key, n);
    entry.key[n] = '\0';
    entry.type = type;
}

void QS_Proc_in_Open_INI(FILE *fp, QS_INIDE *table, int count) {
    for (int i = 0; i < count; ++i) {
        QS_INIDE &entry = table[i];
        switch (entry.type) {
        case QS_TYPE_INT: {
            int *value = static_cast<int *>(entry.target);
            *value = truncate_to_int(QS_GetStringItem_double(fp, entry.key, *value));
            break;
        }
        case QS_TYPE_DOUBLE: {
            double *value = static_cast<double *>(entry.target);
            *value = QS_GetStringItem_double(fp, entry.key, *value);
            break;
        }
        case QS_TYPE_STRING:
            QS_GetStringItem(fp, entry.key, static_cast<char *>(entry.target));
            break;
        default:
            break;
        }
    }
}

void QS_Proc_in_Save_INI(FILE *fp, QS_INIDE *table, int count) {
    for (int i = 0; i < count; ++i) {
        const QS_INIDE &entry = table[i];
        switch (entry.type) {
        case QS_TYPE_INT:
            std::fprintf(fp, "%s%d\n", entry.key, *static_cast<const int *>(entry.target));
            break;
        case QS_TYPE_DOUBLE:
            std::fprintf(fp, "%s%g\n", entry.key, *static_cast<const double *>(entry.target));
            break;
        case QS_TYPE_STRING:
            std::fprintf(fp, "%s%s\n", entry.key, static_cast<const char *>(entry.target));
            break;
        default:
            break;
        }
    }
}

void QS_Proc_in_OpenINI(FILE *fp, QS_INIDE *table, int count) {
    QS_Proc_in_Open_INI(fp, table, count);
}

void QS_Proc_in_SaveINI(FILE *fp, QS_INIDE *table, int count) {
    QS_Proc_in_Save_INI(fp, table, count);
}

void QS_Proc_DataDESetting(QS_DataDE *table, int index, void *target, int type) {
    QS_DataDE &entry = table[index];
    entry.target = target;
    entry.type = type;
    switch (type) {
    case QS_TYPE_BYTE:
        entry.elem_size = 1;
        break;
    case QS_TYPE_SHORT:
        entry.elem_size = 2;
        break;
    case QS_TYPE_INT:
    case QS_TYPE_FOUR4:
    case QS_TYPE_FOUR5:
    case QS_TYPE_FOUR8:
        entry.elem_size = 4;
        break;
    case QS_TYPE_DOUBLE:
        entry.elem_size = 8;
        break;
    default:
        // Texts have no fixed element size; the entry keeps whatever it was given.
        break;
    }
}

void QS_IFC_Free_and_NULL(QS_DataDE *table, int count) {
    for (int i = 0; i < count; ++i) {
        // An entry never filled in designates no pointer variable at all.
        if (table[i].target != nullptr)
            QS_Free_and_NULL(*static_cast<void **>(table[i].target));
    }
}

} // extern "C"
