#pragma once

// A uniformly drawn integer n with low <= n <= high.
int RandomInt(int low, int high);
