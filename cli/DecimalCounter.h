// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

// A count's decimal digits, kept from one value to the next: when a count
// grows by a little (a step by one, a cycle count by an instruction's cycles)
// only its last digit or two change, and carrying them costs less than
// writing the whole number again.
class CDecimalCounter {
public:
    CDecimalCounter() { Set(0); }

    // Writes the digits of `v` at p, which has room for 20 characters;
    // returns the end of the digits.
    // Whether Put(v) takes its short way: a step of less than 100 on a count
    // of two digits or more, with no call.
    bool Short(uint64_t v) const { return v >= value && v - value < 100 && first <= kEnd - 2; }

    [[gnu::always_inline]] char* Put(char* p, uint64_t v) {
        if (Short(v)) [[likely]]
            return PutShort(p, v);
        Advance(v);
        std::memcpy(p, digits.data() + first, kEnd);
        return p + (kEnd - first);
    }
    // Put when Short(v).
    [[gnu::always_inline]] char* PutShort(char* p, uint64_t v) {
        // The last two digits take it, and a carry of one goes on.
        uint32_t low = lastTwo + uint32_t(v - value);
        const bool carry = low >= 100;
        low -= carry ? 100 : 0;
        value = v;
        lastTwo = low;
        std::memcpy(digits.data() + kEnd - 2, &kPairs[2 * low], 2);
        if (carry) CarryOne();
        std::memcpy(p, digits.data() + first, kEnd);
        return p + (kEnd - first);
    }

private:
    static constexpr unsigned kEnd = 20;           // the digits end here
    static constexpr uint64_t kCarried = 1000000;  // larger steps write anew

    void Set(uint64_t v) {
        char text[kEnd];
        const char* end = std::to_chars(text, text + kEnd, v).ptr;
        const size_t n = size_t(end - text);
        first = unsigned(kEnd - n);
        std::memcpy(digits.data() + first, text, n);
        value = v;
        lastTwo = uint32_t(v % 100);
    }
    // One more in the hundreds.
    void CarryOne() {
        for (unsigned i = kEnd - 3;; --i) {
            if (i < first) {
                digits[i] = '1';
                first = i;
                return;
            }
            if (digits[i] != '9') {
                ++digits[i];
                return;
            }
            digits[i] = '0';
        }
    }
    // A step of 100 or more, or a count of one digit.
    [[gnu::noinline]] void Advance(uint64_t v) {
        const uint64_t delta = v - value;
        if (v < value || delta >= kCarried || first > kEnd - 2) {
            Set(v);
            return;
        }
        value = v;
        uint32_t carry = uint32_t(delta);
        for (unsigned i = kEnd - 1; carry; --i) {
            if (i < first) {
                digits[i] = '0';
                first = i;
            }
            const uint32_t x = uint32_t(digits[i] - '0') + carry;
            digits[i] = char('0' + x % 10);
            carry = x / 10;
        }
        lastTwo = uint32_t(v % 100);
    }

    // The two digits of 0 to 99.
    static constexpr std::array<char, 200> kPairs = [] {
        std::array<char, 200> t{};
        for (unsigned i = 0; i < 100; ++i) {
            t[2 * i] = char('0' + i / 10);
            t[2 * i + 1] = char('0' + i % 10);
        }
        return t;
    }();

    std::array<char, 2 * kEnd> digits{};
    unsigned first = kEnd;
    uint64_t value = 0;
    uint32_t lastTwo = 0;  // value % 100
};
