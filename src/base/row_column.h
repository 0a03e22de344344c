// SPDX-License-Identifier: MIT
#pragma once
// Rows and columns of the screen, counted from 1, as two types: a call that takes both cannot
// be given them the wrong way round. Each reads as its int.

namespace vorn {

template <typename Tag>
class Coordinate {
 public:
  constexpr explicit Coordinate(int value) : value_(value) {}
  constexpr operator int() const { return value_; }

 private:
  int value_;
};

using Row = Coordinate<struct RowTag>;
using Column = Coordinate<struct ColumnTag>;

}  // namespace vorn
