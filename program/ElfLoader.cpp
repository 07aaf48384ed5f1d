// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/ElfLoader.h"

#include "program/InputFile.h"

#include <elf.h>
#include <elfutils/libdw.h>
#include <gelf.h>
#include <libelf.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

namespace ElfLoader {

namespace {

constexpr uint64_t kAddressSpace = 0x10000;

// A problem message built from printf-style arguments.
__attribute__((format(printf, 2, 3))) void Report(CProblemLimit& problems, const char* format,
                                                  ...) {
    if (!problems.Wanted()) return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    problems.Add(0, text);
}

// Whether `count` entries of `entrySize` bytes from `offset` lie inside the file.
bool TableFits(uint64_t offset, uint64_t count, uint64_t entrySize, size_t size) {
    if (offset > size) return false;
    if (entrySize != 0 && count > (size - offset) / entrySize) return false;
    return true;
}

// Names an assembler makes up for its own use: "L0\001" and the like.
bool IsUserName(const char* name) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
    return name[0] != '.';
}

class CElfHandle {
public:
    CElfHandle(char* data, size_t size) {
        elf_version(EV_CURRENT);
        elf = elf_memory(data, size);
    }
    ~CElfHandle() {
        if (dwarf) dwarf_end(dwarf);
        if (elf) elf_end(elf);
    }
    CElfHandle(const CElfHandle&) = delete;
    CElfHandle& operator=(const CElfHandle&) = delete;
    Elf* elf = nullptr;
    Dwarf* dwarf = nullptr;
};

bool ReadSegments(Elf* elf, const std::vector<char>& file, SProgramImage& image,
                  CProblemLimit& problems) {
    // The header's own count: libelf trims a count that does not fit the file.
    GElf_Ehdr ehdr;
    gelf_getehdr(elf, &ehdr);
    size_t count = ehdr.e_phnum;
    if (count == PN_XNUM && elf_getphdrnum(elf, &count) != 0) {
        Report(problems, "program header table unreadable: %s (nothing loaded)", elf_errmsg(-1));
        return false;
    }
    if (count && !TableFits(ehdr.e_phoff, count, ehdr.e_phentsize, file.size())) {
        Report(problems,
               "program header table runs past the end of the file (truncated; "
               "nothing loaded)");
        return false;
    }
    bool result = true;
    struct Range {
        uint64_t from, to;  // to exclusive
        size_t header;
    };
    // The segments loaded so far, by start address; they never overlap, so
    // a new one can only overlap the one before it or those after it.
    std::map<uint64_t, Range> taken;
    for (size_t i = 0; i < count; ++i) {
        GElf_Phdr ph;
        if (!gelf_getphdr(elf, int(i), &ph)) {
            Report(problems, "program header %zu unreadable: %s (it and those after it not loaded)",
                   i, elf_errmsg(-1));
            result = false;
            break;
        }
        if (ph.p_type != PT_LOAD || ph.p_filesz == 0) continue;
        if (ph.p_offset > file.size() || ph.p_filesz > file.size() - ph.p_offset) {
            Report(problems,
                   "program header %zu: segment data runs past the end of the file "
                   "(truncated; not loaded)",
                   i);
            result = false;
            continue;
        }
        const uint64_t from = ph.p_paddr, to = ph.p_paddr + ph.p_filesz;
        if (from >= kAddressSpace || ph.p_filesz > kAddressSpace - from) {
            Report(problems,
                   "program header %zu: segment 0x%llX..0x%llX lies outside the 64 KiB "
                   "address space (not loaded)",
                   i, (unsigned long long)from, (unsigned long long)(to - 1));
            result = false;
            continue;
        }
        const Range* clash = nullptr;
        auto after = taken.lower_bound(from);
        if (after != taken.begin() && std::prev(after)->second.to > from)
            clash = &std::prev(after)->second;
        else if (after != taken.end() && after->second.from < to)
            clash = &after->second;
        if (clash) {
            Report(problems,
                   "program header %zu: segment %04llX..%04llX overlaps program header "
                   "%zu (not loaded)",
                   i, (unsigned long long)from, (unsigned long long)(to - 1), clash->header);
            result = false;
            continue;
        }
        taken.emplace(from, Range{from, to, i});
        SMemoryBlock block;
        block.address = uint16_t(from);
        const auto* begin = reinterpret_cast<const uint8_t*>(file.data()) + ph.p_offset;
        block.bytes.assign(begin, begin + ph.p_filesz);
        image.blocks.push_back(std::move(block));
    }
    if (result && image.blocks.empty()) {
        Report(problems, "no loadable segment (nothing loaded)");
        result = false;
    }
    return result;
}

bool ReadSymbols(Elf* elf, const std::vector<char>& file, SProgramImage& image,
                 CProblemLimit& problems) {
    GElf_Ehdr ehdr;
    gelf_getehdr(elf, &ehdr);
    if (ehdr.e_shoff == 0) return true;  // no sections, no symbols
    size_t count = ehdr.e_shnum;
    if (count == 0 && elf_getshdrnum(elf, &count) != 0) {
        Report(problems, "section header table unreadable: %s (no symbols)", elf_errmsg(-1));
        return false;
    }
    if (!TableFits(ehdr.e_shoff, count, ehdr.e_shentsize, file.size())) {
        Report(problems,
               "section header table runs past the end of the file (truncated; "
               "no symbols)");
        return false;
    }
    bool result = true;
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
        GElf_Shdr sh;
        if (!gelf_getshdr(scn, &sh) || sh.sh_type != SHT_SYMTAB) continue;
        if (sh.sh_offset > file.size() || sh.sh_size > file.size() - sh.sh_offset) {
            Report(problems, "symbol table runs past the end of the file (truncated; no symbols)");
            result = false;
            continue;
        }
        Elf_Data* data = elf_getdata(scn, nullptr);
        if (!data || sh.sh_entsize == 0) {
            Report(problems, "symbol table unreadable (no symbols)");
            result = false;
            continue;
        }
        const size_t symbols = sh.sh_size / sh.sh_entsize;
        for (size_t i = 1; i < symbols; ++i) {
            GElf_Sym sym;
            if (!gelf_getsym(data, int(i), &sym)) break;
            const int type = GELF_ST_TYPE(sym.st_info);
            if (type != STT_NOTYPE && type != STT_OBJECT && type != STT_FUNC) continue;
            if (sym.st_shndx == SHN_UNDEF || sym.st_value >= kAddressSpace) continue;
            const char* name = elf_strptr(elf, sh.sh_link, sym.st_name);
            if (!IsUserName(name)) continue;
            image.symbols.Add(name, uint16_t(sym.st_value));
        }
    }
    return result;
}

// Whether the file has a section whose name starts ".debug_".
bool HasDebugSections(Elf* elf) {
    size_t names = 0;
    if (elf_getshdrstrndx(elf, &names) != 0) return false;
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
        GElf_Shdr sh;
        if (!gelf_getshdr(scn, &sh)) continue;
        const char* name = elf_strptr(elf, names, sh.sh_name);
        if (name && std::strncmp(name, ".debug_", 7) == 0) return true;
    }
    return false;
}

void ReadLines(CElfHandle& h, SProgramImage& image, CProblemLimit& problems) {
    h.dwarf = dwarf_begin_elf(h.elf, DWARF_C_READ, nullptr);
    if (!h.dwarf) {
        // A program without debug information simply has no source lines.
        if (HasDebugSections(h.elf))
            Report(problems, "debug information unreadable: %s (no source lines)",
                   dwarf_errmsg(-1));
        return;
    }
    Dwarf_Off offset = 0, next = 0;
    size_t headerSize = 0;
    const char* lastPath = nullptr;
    uint32_t lastFile = 0;
    while (dwarf_nextcu(h.dwarf, offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0) {
        Dwarf_Die unit;
        Dwarf_Lines* lines = nullptr;
        size_t count = 0;
        if (dwarf_offdie(h.dwarf, offset + headerSize, &unit) &&
            dwarf_getsrclines(&unit, &lines, &count) == 0) {
            for (size_t i = 0; i < count; ++i) {
                Dwarf_Line* line = dwarf_onesrcline(lines, i);
                bool end = false;
                Dwarf_Addr address = 0;
                int number = 0;
                if (!line || dwarf_lineendsequence(line, &end) != 0 ||
                    dwarf_lineaddr(line, &address) != 0)
                    continue;
                if (end) {
                    // The address after the sequence's last instruction.
                    if (address <= kAddressSpace) image.lines.AddEnd(uint32_t(address));
                    continue;
                }
                if (dwarf_lineno(line, &number) != 0) continue;
                const char* path = dwarf_linesrc(line, nullptr, nullptr);
                if (!path || number <= 0 || address >= kAddressSpace) continue;
                // Rows of one file follow each other: the last file's name is
                // the same pointer again.
                if (path != lastPath) {
                    lastFile = image.lines.AddFile(path);
                    lastPath = path;
                }
                image.lines.Add(uint16_t(address), lastFile, uint32_t(number));
            }
        }
        if (next <= offset) break;
        offset = next;
    }
}

}  // namespace

bool HasElfMagic(const uint8_t* data, size_t size) {
    return size >= SELFMAG && std::memcmp(data, ELFMAG, SELFMAG) == 0;
}

bool IsElfFile(const std::string& path) {
    // Only a regular file is looked into: a FIFO or a device must not block
    // or be read here (the loader refuses it with its own problem).
    const std::string magic = InputFile::Start(path, SELFMAG);
    return HasElfMagic(reinterpret_cast<const uint8_t*>(magic.data()), magic.size());
}

bool Read(const uint8_t* data, size_t size, SProgramImage& image, std::vector<S19Problem>* list) {
    image = SProgramImage();
    CProblemLimit problems(list);
    if (!HasElfMagic(data, size)) {
        Report(problems, "not an ELF file (nothing loaded)");
        return false;
    }
    if (size < EI_NIDENT || data[EI_CLASS] != ELFCLASS32) {
        Report(problems, "%s",
               size < EI_NIDENT ? "ELF header truncated (nothing loaded)"
               : data[EI_CLASS] == ELFCLASS64
                   ? "wrong ELF class: 64-bit, not a 32-bit m68hc11 executable (nothing loaded)"
                   : "wrong ELF class (nothing loaded)");
        return false;
    }
    if (data[EI_DATA] != ELFDATA2MSB) {
        Report(problems, "%s",
               data[EI_DATA] == ELFDATA2LSB
                   ? "wrong byte order: little-endian, not a big-endian m68hc11 "
                     "executable (nothing loaded)"
                   : "wrong byte order (nothing loaded)");
        return false;
    }
    if (size < sizeof(Elf32_Ehdr)) {
        Report(problems, "ELF header truncated (nothing loaded)");
        return false;
    }
    if (size > kMaxFileSize) {
        Report(problems, "file larger than 16 MiB (nothing loaded)");
        return false;
    }
    // libelf reads from a buffer of its own that outlives every handle.
    std::vector<char> file(reinterpret_cast<const char*>(data),
                           reinterpret_cast<const char*>(data) + size);
    CElfHandle h(file.data(), file.size());
    GElf_Ehdr ehdr;
    if (!h.elf || elf_kind(h.elf) != ELF_K_ELF || !gelf_getehdr(h.elf, &ehdr)) {
        Report(problems, "bad ELF header: %s (nothing loaded)", elf_errmsg(-1));
        return false;
    }
    if (ehdr.e_machine != EM_68HC11) {
        Report(problems, "wrong machine: %u, not 68HC11 (nothing loaded)",
               unsigned(ehdr.e_machine));
        return false;
    }
    if (ehdr.e_type == ET_REL) {
        Report(problems, "an object file, not an executable: link it first (nothing loaded)");
        return false;
    }
    if (ehdr.e_type != ET_EXEC) {
        Report(problems, "not an executable: type %u (nothing loaded)", unsigned(ehdr.e_type));
        return false;
    }
    if (ehdr.e_entry < kAddressSpace) image.entry = uint16_t(ehdr.e_entry);
    bool result = ReadSegments(h.elf, file, image, problems);
    result = ReadSymbols(h.elf, file, image, problems) && result;
    ReadLines(h, image, problems);
    return result;
}

bool ReadFile(const std::string& path, SProgramImage& image, std::vector<S19Problem>* list) {
    image = SProgramImage();
    std::string contents, error;
    if (!InputFile::Read(path, contents, error)) {
        CProblemLimit problems(list);
        if (error.rfind("cannot open", 0) == 0)
            Report(problems, "cannot open file");
        else
            Report(problems, "%s (nothing loaded)", error.c_str());
        return false;
    }
    return Read(reinterpret_cast<const uint8_t*>(contents.data()), contents.size(), image, list);
}

}  // namespace ElfLoader
