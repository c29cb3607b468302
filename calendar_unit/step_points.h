// SPDX-License-Identifier: MIT
// The step points of one stage of the lunation search: t_0 = start and
// t_k = t_(k-1) + step, each sum rounded as the caller's floating-point
// settings round it. The search must visit exactly these doubles, so they are
// reproduced bit for bit; most of them without making the k sums.
//
// Within one binade [low, 2 low) of |t| the doubles are the multiples of one
// unit, u = low * 2^-52. A sum t + step whose exact value lies inside the
// binade is rounded to a multiple of u: t plus R(step / u) units, where R is
// the rounding of the caller's mode. Under rounding to nearest R(x) is the
// nearest integer unless x is a half-way case (then the tie goes to the even
// result, which depends on t); under the directed modes R is the ceiling or
// the floor, fixed by the direction and the sign of the sum, which is the sign
// of every t in the binade. So, while the exact sums stay in the binade and
// the step is no half-way case, every sum adds the same stride, and that
// stride is what the first sum added: t_k = start + k * stride exactly.
//
// The exact sum lies within one unit of the rounded one. A rounded sum that
// keeps one unit away from the binade's edges therefore had its exact sum
// inside the binade; the direct form is used for those points only, and the
// sums past them are made one by one, with the caller's own rounding.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace calendar_unit {

// The object representation of a value as another type of the same size:
// std::bit_cast, which the libc++ of the web build (emscripten 3.1.6) lacks.
template <typename To, typename From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

class StepPoints {
 public:
  // Step points a stage may need, with a wide margin. At 10.5 degrees a day
  // or more, a day stage reaches its limit within 33 days; an hour stage
  // crosses 12.5 degrees (346.5 to 359, or 13.5 to 1) within 29 hours; a
  // minute stage crosses the last degree to the conjunction within 138
  // minutes. Over every day of the accepted range no stage asks for a point
  // beyond 131. A stage that would, walks on plainly (see RunStage).
  static constexpr int kCapacity = 512;

  StepPoints(double start, double step) : step_(step), start_(start) {
    points_[0] = start;
    // The binade [low, 2 low) of |start|, for normal numbers only.
    const auto bits = BitCast<uint64_t>(std::fabs(start));
    const uint64_t exponentBits = bits & kExponentMask;
    if (exponentBits == 0 || exponentBits == kExponentMask) {
      return;
    }
    const double low = BitCast<double>(exponentBits);
    const double unit = low * 0x1p-52;  // exact: a power of two
    const double units = step / unit;   // exact: a power-of-two scaling
    if (std::fabs(units) >= 0x1p40 || std::fabs(units - std::trunc(units)) == 0.5) {
      return;
    }
    // The magnitudes at least one unit inside the binade, [low + u, 2 low - u].
    const double innerLow = low + unit;
    const double innerHigh = 2 * low - unit;
    const auto inside = [&](double t) {
      const double magnitude = start > 0 ? t : -t;
      return magnitude >= innerLow && magnitude <= innerHigh;
    };
    // The first sum, rounded by the caller's mode; the difference of two
    // doubles of one binade is exact in every mode.
    const double first = start + step;
    if (!inside(first)) {
      return;
    }
    const double stride = first - start;
    // The last index whose point keeps inside: estimated, then settled. Every
    // start + k * stride tried is a multiple of the unit below 2^53 units, so
    // it is exact inside the binade; outside, rounding is monotonic and the
    // binade's edges are doubles, so the test cannot be fooled there either.
    const double edge = (stride > 0) == (start > 0) ? innerHigh : innerLow;
    const double signedEdge = start > 0 ? edge : -edge;
    int last = static_cast<int>(
        std::clamp(std::floor((signedEdge - start) / stride), 1.0, double{kCapacity - 1}));
    while (last > 1 && !inside(start + last * stride)) {
      --last;
    }
    while (last + 1 < kCapacity && inside(start + (last + 1) * stride)) {
      ++last;
    }
    stride_ = stride;
    directLast_ = last;
    points_[static_cast<std::size_t>(last)] = start + last * stride;
    count_ = last + 1;
  }

  // t_k; false when k is beyond the capacity.
  bool At(int k, double* t) {
    if (k < 0 || k >= kCapacity) {
      return false;
    }
    if (k <= directLast_) {
      *t = start_ + k * stride_;
      return true;
    }
    while (count_ <= k) {
      points_[static_cast<std::size_t>(count_)] =
          points_[static_cast<std::size_t>(count_ - 1)] + step_;
      ++count_;
    }
    *t = points_[static_cast<std::size_t>(k)];
    return true;
  }

 private:
  static constexpr uint64_t kExponentMask = 0x7FF0000000000000;

  double step_;
  double start_;
  double stride_ = 0;
  int directLast_ = 0;  // t_k = start_ + k * stride_ for k up to here
  // The sums one by one: points_[k] for directLast_ <= k < count_.
  std::array<double, kCapacity> points_;
  int count_ = 1;
};

}  // namespace calendar_unit
