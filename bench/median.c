/*
 * Sorts the caller's array and takes its middle; `count` must be at least 1.
 */
#include "bench/median.h"

#include <stdlib.h>

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    /* Subtracting the values instead would cut 0.5 to 0. */
    return (x > y) - (x < y);
}

double median(double* values, int count) {
    qsort(values, (size_t)count, sizeof *values, by_value);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}
