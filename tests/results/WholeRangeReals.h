#pragma once
// Doubles from every part of their range for the tests of the number writers: random bit patterns
// (every exponent alike, so subnormals, both signs and the largest magnitudes all come), and the
// values at the edges of the written forms.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace kinovia::test {

// Finite doubles whose magnitude is at most `largest`.
inline std::vector<double> WholeRangeReals(std::size_t randomCount,
                                           double largest = std::numeric_limits<double>::max()) {
  using limits = std::numeric_limits<double>;
  std::vector<double> values = {limits::denorm_min(),
                                4.9406564584124654e-322,
                                2.2250738585072009e-308,
                                limits::min(),
                                1e-300,
                                1.4432899320127035e-15,
                                2e-6,
                                1.0295630140986992e-05,
                                -7.1204273688237642e-06,
                                9.99999999999999e-5,
                                0.0001,
                                0.1 + 0.2,
                                1.0,
                                123456789012345.0,
                                1234567890123456.0,
                                1e20,
                                1e300,
                                1e308,
                                1.79769313486231e308,
                                1.797693134862315e308,
                                limits::max(),
                                0.0};
  const std::size_t edges = values.size();
  for (std::size_t i = 0; i < edges; ++i) values.push_back(-values[i]);
  std::mt19937_64 random(20261212);
  while (values.size() < 2 * edges + randomCount) {
    const double x = std::bit_cast<double>(random());
    if (std::isfinite(x)) values.push_back(x);
  }
  std::erase_if(values, [largest](double x) { return std::fabs(x) > largest; });
  return values;
}

// What fifteen significant digits keep of x: half a unit of the fifteenth digit, and the half
// unit of the last place that reading the decimal back adds.
inline bool WithinFifteenDigits(double read, double x) {
  return std::fabs(read - x) <= 5e-15 * std::fabs(x) + std::fabs(std::nextafter(x, 0.0) - x);
}

}  // namespace kinovia::test
