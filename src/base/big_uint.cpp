// Arbitrary-size unsigned integers for the number texts.
#include "base/big_uint.h"

#include <algorithm>

namespace base {

// Unsigned integers of any size are held as 32-bit limbs, lowest first, with no zero limb on top,
// so zero is the empty list. Comparison and bit length rely on that form, which is why the steps
// that can shrink a number end by trimming it. Arithmetic works in place. Decimal text goes in and
// out nine digits at a time through the one-limb operations, while long division is built from
// shift, compare, subtract and halve.
BigUint::BigUint(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

BigUint BigUint::fromDigits(const std::string& digits) {
  BigUint n;
  std::size_t i = 0;
  // Nine digits at a time.
  while (i < digits.size()) {
    // Nine, because 10^9 still fits in 32 bits and 10^10 does not. Eleven digits go in as nine,
    // then two with scale 100.
    const std::size_t chunk = std::min<std::size_t>(9, digits.size() - i);
    std::uint32_t part = 0, scale = 1;
    for (std::size_t k = 0; k < chunk; ++k) {
      part = part * 10 + static_cast<std::uint32_t>(digits[i + k] - '0');
      scale *= 10;
    }
    n.multiply(scale).add(part);
    i += chunk;
  }
  return n;
}

// An exponent of zero or below gives 1.
BigUint BigUint::powerOfTen(int exponent) {
  BigUint n(1);
  for (; exponent >= 9; exponent -= 9) n.multiply(1000000000u);
  for (; exponent > 0; --exponent) n.multiply(10u);
  return n;
}

BigUint BigUint::powerOfFive(int exponent) {
  BigUint n(1);
  for (; exponent >= 13; exponent -= 13) n.multiply(1220703125u);  // 5^13
  for (; exponent > 0; --exponent) n.multiply(5u);
  return n;
}

// The full limbs below the top count 32 each: 2^32 is the limbs 0 and 1, so 32 + 1 = 33.
int BigUint::bitLength() const {
  if (limbs_.empty()) return 0;
  int bits = static_cast<int>(limbs_.size() - 1) * 32;
  for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
  return bits;
}

bool BigUint::bit(int index) const {
  const auto limb = static_cast<std::size_t>(index / 32);
  // Bits outside the stored limbs read as 0; the range tests must come before the shift.
  return index >= 0 && limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
}

void BigUint::setBit(int index) {
  const auto limb = static_cast<std::size_t>(index / 32);
  if (limbs_.size() <= limb) limbs_.resize(limb + 1, 0);
  limbs_[limb] |= 1u << (index % 32);
}

BigUint& BigUint::multiply(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  // A factor of 0 leaves only zero limbs, which must go.
  trim();
  return *this;
}

BigUint& BigUint::add(std::uint32_t term) {
  std::uint64_t carry = term;
  for (std::size_t i = 0; carry != 0; ++i) {
    if (i == limbs_.size()) limbs_.push_back(0);
    const std::uint64_t sum = static_cast<std::uint64_t>(limbs_[i]) + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  return *this;
}

BigUint& BigUint::multiply(const BigUint& factor) {
  // A separate result, since both operands are read until the end; a number can thus be multiplied
  // by itself.
  std::vector<std::uint32_t> result(limbs_.size() + factor.limbs_.size(), 0);
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < factor.limbs_.size(); ++j) {
      // The largest case, (2^32 - 1)^2 + 2(2^32 - 1), is exactly 2^64 - 1, so the sum cannot
      // overflow.
      const std::uint64_t t =
          static_cast<std::uint64_t>(limbs_[i]) * factor.limbs_[j] + result[i + j] + carry;
      result[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    result[i + factor.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  limbs_ = std::move(result);
  trim();
  return *this;
}

BigUint& BigUint::shiftLeft(int bits) {
  if (limbs_.empty() || bits <= 0) return *this;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  limbs_.insert(limbs_.begin(), whole, 0);
  // Without this test a part of 0 would shift a 32-bit limb by 32, which is undefined.
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::size_t i = whole; i < limbs_.size(); ++i) {
      const std::uint32_t next = limbs_[i] >> (32 - part);
      limbs_[i] = limbs_[i] << part | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  return *this;
}

// Needs other to be no larger than this number: a borrow left after the top limb is dropped.
BigUint& BigUint::subtract(const BigUint& other) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - borrow -
                     (i < other.limbs_.size() ? static_cast<std::int64_t>(other.limbs_[i]) : 0);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    limbs_[i] = static_cast<std::uint32_t>(d);
  }
  trim();
  return *this;
}

// One bit of the quotient per step, the divisor shifted down in place from its highest place.
BigUint BigUint::divide(const BigUint& divisor) {
  BigUint quotient;
  // The remainder stays in this number. 13 / 3: 4 - 2 = 2 places, 12 is subtracted and bit 2 set,
  // 6 and 3 no longer fit, so the quotient is 4 and 1 remains.
  const int places = bitLength() - divisor.bitLength();
  if (places < 0) return quotient;
  BigUint shifted = divisor;
  shifted.shiftLeft(places);
  for (int i = places; i >= 0; --i) {
    if (compare(*this, shifted) >= 0) {
      subtract(shifted);
      quotient.setBit(i);
    }
    shifted.halve();
  }
  return quotient;
}

void BigUint::halve() {
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    // Going upwards, the limb above is read before it is itself halved.
    const std::uint32_t carried = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0;
    limbs_[i] = limbs_[i] >> 1 | carried;
  }
  trim();
}

std::uint32_t BigUint::divideSmall(std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
    // The remainder is below the divisor, so each quotient fits in one limb.
    const std::uint64_t current = remainder << 32 | *it;
    *it = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim();
  return static_cast<std::uint32_t>(remainder);
}

std::string BigUint::toDigits() const {
  if (limbs_.empty()) return "0";
  BigUint n = *this;
  std::string reversed;
  while (!n.isZero()) {
    std::uint32_t chunk = n.divideSmall(1000000000u);
    // Always nine digits, to keep inner zeros: 1000000005 gives chunks 5 and 1. The top chunk's
    // padding is stripped afterwards.
    for (int k = 0; k < 9; ++k) {
      reversed.push_back(static_cast<char>('0' + chunk % 10));
      chunk /= 10;
    }
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  return {reversed.rbegin(), reversed.rend()};
}

int compare(const BigUint& a, const BigUint& b) {
  // More limbs means larger only because neither number has zero limbs on top.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void BigUint::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace base
