#pragma once

// A uniformly drawn integer n with low <= n <= high.
int randomInt(int low, int high);
