// An unsigned integer of any size, just enough for exact decimal <-> binary conversion (internal).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace base {

class BigUint {
 public:
  BigUint() = default;
  explicit BigUint(std::uint64_t value);
  // From decimal digits ("0".."9" only).
  static BigUint fromDigits(const std::string& digits);
  // 10^exponent and 5^exponent.
  static BigUint powerOfTen(int exponent);
  static BigUint powerOfFive(int exponent);

  bool isZero() const { return limbs_.empty(); }
  int bitLength() const;
  bool bit(int index) const;
  void setBit(int index);

  BigUint& multiply(std::uint32_t factor);
  BigUint& add(std::uint32_t term);
  BigUint& multiply(const BigUint& factor);
  BigUint& shiftLeft(int bits);
  // Requires *this >= other.
  BigUint& subtract(const BigUint& other);
  // Divides by `divisor` (not zero): *this becomes the remainder, the quotient is returned.
  BigUint divide(const BigUint& divisor);
  // The decimal digits, "0" for zero.
  std::string toDigits() const;

  friend int compare(const BigUint& a, const BigUint& b);

 private:
  std::uint32_t divideSmall(std::uint32_t divisor);
  // Shifts right by one bit.
  void halve();
  void trim();

  std::vector<std::uint32_t> limbs_;  // least significant first
};

}  // namespace base
