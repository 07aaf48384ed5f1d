// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "core/MemoryMap.h"

namespace {

// The decode every access must agree with: the plain scan of the list.
uint8_t ScanRead(const CMemoryMap& map, uint16_t address) {
    CMemoryDevice* d = map.FindDevice(address);
    return d ? d->Read(address) : uint8_t(address & 0xFF);
}

TEST(MemoryMap, UnmappedReadsGiveLowAddressByteAndSwallowWrites) {
    CMemoryMap map;
    auto* ram = new CRamDevice(0x0000, 512);
    map.AddDevice(ram);
    EXPECT_EQ(map.Read(0x0201), 0x01);
    EXPECT_EQ(map.Read(0x4000), 0x00);
    EXPECT_EQ(map.Read(0x2345), 0x45);
    map.Write(0x0201, 0x99);
    EXPECT_EQ(map.Read(0x0201), 0x01);
    // 0x0200 is the 513th byte of a RAM of span 512.
    map.Write(0x0200, 0xAB);
    EXPECT_EQ(map.Read(0x0200), 0xAB);
}

TEST(MemoryMap, FirstEnabledDeviceWins) {
    CMemoryMap map;
    auto* vectorPage = new CRamDevice(0xFF00, 255);
    auto* rom = new CRomDevice(0xBF00, 255);
    auto* modeRam = new CRamDevice(0x8000, 0x7FFF);
    map.AddDevice(vectorPage);
    map.AddDevice(rom);
    map.AddDevice(modeRam);
    rom->Program(0xBFFE, 0x12);

    map.Write(0xFFFF, 0x5A);  // the vector page, not the mode RAM
    EXPECT_EQ(vectorPage->Read(0xFFFF), 0x5A);
    EXPECT_EQ(modeRam->Read(0xFFFF), 0x00);

    map.Write(0xBFFE, 0x77);  // dropped by the ROM
    EXPECT_EQ(map.Read(0xBFFE), 0x12);
    rom->SetEnabled(false);  // falls through to the mode RAM
    EXPECT_EQ(map.Read(0xBFFE), 0x00);
    map.Write(0xBFFE, 0x77);
    EXPECT_EQ(map.Read(0xBFFE), 0x77);

    EXPECT_TRUE(map.RemoveDevice(modeRam));
    EXPECT_FALSE(map.RemoveDevice(modeRam));
    delete modeRam;
    EXPECT_EQ(map.Read(0xFFFF), 0x5A);  // the vector page keeps its contents
    EXPECT_EQ(map.Read(0x9000), 0x00);  // unmapped now
    EXPECT_EQ(map.Count(), 2);
}

TEST(MemoryMap, RelocateMovesContentsAndClampsEnd) {
    CMemoryMap map;
    auto* ram = new CRamDevice(0x0000, 512);
    map.AddDevice(ram);
    map.Write(0x0010, 0x42);
    ram->Relocate(0xF000);
    EXPECT_EQ(ram->end, 0xF200);
    EXPECT_EQ(map.Read(0xF010), 0x42);
    EXPECT_EQ(map.Read(0x0010), 0x10);
    ram->Relocate(0xFF00);
    EXPECT_EQ(ram->end, 0xFFFF);  // no 16-bit wrap
    EXPECT_EQ(map.Read(0xFF10), 0x42);
    EXPECT_EQ(map.Read(0x0000), 0x00);
}

// The page table must give exactly what the plain scan gives, whatever the
// devices, their order, places and enabling.
TEST(MemoryMap, PageTableAgreesWithPlainScan) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        CMemoryMap map;
        std::vector<CMemoryDevice*> devs;
        const int n = 1 + int(rng() % 6);
        for (int i = 0; i < n; ++i) {
            const uint16_t start = uint16_t(rng());
            const uint16_t span = uint16_t(rng() % 3 == 0 ? rng() % 64 : rng());
            CRamDevice* d = rng() % 2 ? new CRamDevice(start, span) : new CRomDevice(start, span);
            for (uint32_t a = 0; a <= span; a += 97)
                d->Write(uint16_t(start + a), uint8_t(rng()));
            map.AddDevice(d);
            devs.push_back(d);
        }
        for (int change = 0; change < 4; ++change) {
            CMemoryDevice* d = devs[rng() % devs.size()];
            if (rng() % 2)
                d->Relocate(uint16_t(rng()));
            else
                d->SetEnabled(!d->enabled);
            for (uint32_t a = 0; a < 0x10000; a += 7) {
                const uint16_t addr = uint16_t(a + round);
                ASSERT_EQ(map.Read(addr), ScanRead(map, addr))
                    << "round " << round << " address " << addr;
                // The word fast path: only where both bytes are the scan's
                // plain storage, and reading the same bytes.
                const uint16_t next = uint16_t(addr + 1);
                if (const StorageByte* w = map.ReadableWord(addr)) {
                    CMemoryDevice* d = map.FindDevice(addr);
                    ASSERT_TRUE(d && d == map.FindDevice(next) && d->Storage())
                        << "round " << round << " address " << addr;
                    ASSERT_EQ(uint8_t(w[0]), ScanRead(map, addr))
                        << "round " << round << " " << addr;
                    ASSERT_EQ(uint8_t(w[1]), ScanRead(map, next))
                        << "round " << round << " " << addr;
                }
                // The device the page table alone names: the scan's.
                for (CMemoryDevice* named : {map.ReadDevice(addr), map.WriteDevice(addr)}) {
                    if (named) {
                        ASSERT_EQ(named, map.FindDevice(addr)) << "round " << round << " " << addr;
                    }
                }
                // The opcode fetch's byte: the span path's single byte.
                const StorageByte* one = map.ReadableByte(addr);
                ASSERT_EQ(one, map.ReadableBytes(addr, 1)) << "round " << round << " " << addr;
                if (one) {
                    ASSERT_EQ(uint8_t(*one), ScanRead(map, addr)) << "round " << round;
                }
                // The span fast path, for a stacked frame: every byte of it.
                const unsigned n = 1 + unsigned(rng() % 9);
                if (const StorageByte* f = map.ReadableBytes(addr, n)) {
                    CMemoryDevice* d = map.FindDevice(addr);
                    for (unsigned i = 0; i < n; ++i) {
                        const uint16_t a = uint16_t(addr + i);
                        ASSERT_TRUE(d && d == map.FindDevice(a) && d->Storage())
                            << "round " << round << " address " << a;
                        ASSERT_EQ(uint8_t(f[i]), ScanRead(map, a)) << "round " << round << " " << a;
                    }
                    if (d->IsWritableStorage()) {
                        ASSERT_EQ(map.WritableBytes(addr, n), f);
                    } else {
                        ASSERT_EQ(map.WritableBytes(addr, n), nullptr);
                    }
                } else {
                    ASSERT_EQ(map.WritableBytes(addr, n), nullptr);
                }
                if (StorageByte* w = map.WritableWord(addr)) {
                    CMemoryDevice* d = map.FindDevice(addr);
                    ASSERT_TRUE(d && d == map.FindDevice(next) && d->IsWritableStorage())
                        << "round " << round << " address " << addr;
                    ASSERT_EQ(w, map.ReadableWord(addr));
                }
            }
            // A write lands in the device the scan names.
            const uint16_t addr = uint16_t(rng());
            const uint8_t before = ScanRead(map, addr);
            map.Write(addr, uint8_t(before + 1));
            CMemoryDevice* target = map.FindDevice(addr);
            if (target) {
                EXPECT_EQ(target->Read(addr),
                          target->IsWritableStorage() ? uint8_t(before + 1) : before);
            }
        }
    }
}

// Watching leaves the scan's answers unchanged and reports each access of a
// watched byte of its kind, once, with the value read or written, and no
// other access; a word written into a watched page likewise.
TEST(MemoryMap, WatchedPagesAgreeWithPlainScanAndReportEveryAccess) {
    struct Recorder : CMemoryWatcher {
        std::vector<std::tuple<uint16_t, uint8_t, bool>> seen;
        void Accessed(uint16_t a, uint8_t v, bool w) override { seen.emplace_back(a, v, w); }
    };
    std::mt19937 rng(99);
    for (int round = 0; round < 100; ++round) {
        CMemoryMap map;
        const int n = 1 + int(rng() % 5);
        for (int i = 0; i < n; ++i) {
            const uint16_t start = uint16_t(rng());
            const uint16_t span = uint16_t(rng() % 2 ? rng() % 700 : rng());
            map.AddDevice(rng() % 2 ? new CRamDevice(start, span) : new CRomDevice(start, span));
        }
        // A few ranges of watched bytes for each kind, some inside a page,
        // some across pages.
        CMemoryMap::AddressBits reads{}, writes{};
        for (int i = 0; i < 6; ++i) {
            for (CMemoryMap::AddressBits* bits : {&reads, &writes}) {
                const uint32_t from = rng() % 0x10000, n = rng() % 2 ? rng() % 8 : rng() % 600;
                for (uint32_t a = from; a <= from + n && a < 0x10000; ++a)
                    (*bits)[a >> 6] |= uint64_t(1) << (a & 63);
            }
        }
        const auto watched = [](const CMemoryMap::AddressBits& bits, uint16_t a) {
            return (bits[a >> 6] >> (a & 63)) & 1;
        };
        Recorder rec;
        map.SetWatcher(&rec, reads, writes);
        if (round % 3 == 0) map.Devices()[rng() % map.Devices().size()]->Relocate(uint16_t(rng()));
        for (int i = 0; i < 4000; ++i) {
            const uint16_t addr = uint16_t(rng());
            rec.seen.clear();
            const unsigned kind = rng() % 3;
            if (kind == 2) {
                // A word into a watched page: both bytes as two writes would
                // leave them, each watched one told, high byte first; any
                // other word is left to the byte writes.
                const uint16_t v = uint16_t(rng()), next = uint16_t(addr + 1);
                const uint8_t before[2] = {ScanRead(map, addr), ScanRead(map, next)};
                if (!map.WriteWatchedWord(addr, v)) {
                    ASSERT_EQ(ScanRead(map, addr), before[0]);
                    ASSERT_EQ(ScanRead(map, next), before[1]);
                    ASSERT_TRUE(rec.seen.empty());
                    continue;
                }
                EXPECT_EQ(addr >> 8, next >> 8);
                EXPECT_EQ(ScanRead(map, addr), uint8_t(v >> 8));
                EXPECT_EQ(ScanRead(map, next), uint8_t(v));
                std::vector<std::tuple<uint16_t, uint8_t, bool>> want;
                if (watched(writes, addr)) want.emplace_back(addr, uint8_t(v >> 8), true);
                if (watched(writes, next)) want.emplace_back(next, uint8_t(v), true);
                EXPECT_EQ(rec.seen, want);
            } else if (kind == 1) {
                const uint8_t v = map.Read(addr);
                ASSERT_EQ(v, ScanRead(map, addr)) << "round " << round << " address " << addr;
                if (watched(reads, addr)) {
                    // No fast path may pass it by: the opcode fetch's
                    // neither, nor a device's own word access.
                    EXPECT_EQ(map.ReadableByte(addr), nullptr);
                    EXPECT_EQ(map.ReadDevice(addr), nullptr);
                    ASSERT_EQ(rec.seen.size(), 1u);
                    EXPECT_EQ(rec.seen[0], std::make_tuple(addr, v, false));
                } else {
                    ASSERT_TRUE(rec.seen.empty());
                }
            } else {
                const uint8_t v = uint8_t(rng());
                const uint8_t before = ScanRead(map, addr);
                map.Write(addr, v);
                CMemoryDevice* target = map.FindDevice(addr);
                if (target) {
                    EXPECT_EQ(target->Read(addr), target->IsWritableStorage() ? v : before);
                }
                if (watched(writes, addr)) {
                    EXPECT_EQ(map.WriteDevice(addr), nullptr);
                    ASSERT_EQ(rec.seen.size(), 1u);
                    EXPECT_EQ(rec.seen[0], std::make_tuple(addr, v, true));
                } else {
                    ASSERT_TRUE(rec.seen.empty());
                }
            }
            rec.seen.clear();
            ASSERT_EQ(map.View(addr), ScanRead(map, addr));
            ASSERT_TRUE(rec.seen.empty());  // a view is heard by nobody
        }
        map.SetWatcher(nullptr, reads, writes);
        rec.seen.clear();
        for (uint32_t a = 0; a < 0x10000; a += 13)
            map.Read(uint16_t(a));
        EXPECT_TRUE(rec.seen.empty());
    }
}

}  // namespace
