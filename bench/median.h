/* The median of `count` values, which it sorts in place. */
#pragma once

double median(double* values, int count);
