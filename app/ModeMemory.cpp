// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ModeMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "app/AppSettings.h"
#include "program/SymbolTable.h"

namespace {

const QString kGroup = QStringLiteral("Set HC11 Mode");
const QString kKey = QStringLiteral("Files");
constexpr int kKept = 32;

// One entry: path, tab, combo index, tab, start text, and for a board file
// tab and its path.
QStringList Entries() {
    QSettings settings = AppSettings();
    return settings.value(kGroup + QLatin1Char('/') + kKey).toStringList();
}

QString Key(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

}  // namespace

namespace ModeMemory {

std::optional<Choice> Recall(const QString& path) {
    const QString key = Key(path);
    for (const QString& entry : Entries()) {
        const QStringList fields = entry.split(QLatin1Char('\t'));
        if ((fields.size() != 3 && fields.size() != 4) || fields[0] != key) continue;
        bool ok = false;
        const int index = fields[1].toInt(&ok);
        if (fields.size() == 4 && !fields[3].isEmpty()) return Choice{3, fields[2], fields[3]};
        if (!ok || index < 0 || index > 2) return std::nullopt;
        return Choice{index, fields[2], QString()};
    }
    return std::nullopt;
}

void Remember(const QString& path, const Choice& choice) {
    const QString key = Key(path);
    QStringList entries = Entries();
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [&](const QString& e) { return e.section(QLatin1Char('\t'), 0, 0) == key; }),
        entries.end());
    QString start = choice.startText;
    start.remove(QLatin1Char('\t'));
    QString entry =
        key + QLatin1Char('\t') + QString::number(choice.modeIndex) + QLatin1Char('\t') + start;
    if (!choice.boardFile.isEmpty() && !choice.boardFile.contains(QLatin1Char('\t')))
        entry += QLatin1Char('\t') + choice.boardFile;
    entries.prepend(entry);
    while (entries.size() > kKept)
        entries.removeLast();
    QSettings settings = AppSettings();
    settings.setValue(kGroup + QLatin1Char('/') + kKey, entries);
}

std::optional<uint16_t> EntryPoint(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // "S9", the byte count, then the four hex digits of the address.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.size() < 8 || line[0] != 'S' || line[1] != '9') continue;
        const auto address = ParseAddress(std::string_view(line.constData() + 4, 4), nullptr);
        if (!address || *address == 0) return std::nullopt;
        return address;
    }
    return std::nullopt;
}

}  // namespace ModeMemory
