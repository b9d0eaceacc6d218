#pragma once
// CONFIG.VOI: the 24 system settings, 7 comma-separated lines.
#include <QByteArray>
#include <QString>

#include <array>

class VoiceConfig
{
public:
    static constexpr int kItems = 24;
    // Items are numbered 1 to 24 as in the file.
    QString &item(int n) { return m_items.at(size_t(n - 1)); }
    const QString &item(int n) const { return m_items.at(size_t(n - 1)); }

    // The file's bytes for these items. Items 15 and 16 are padded with
    // blanks in front to 5 characters; that padding is also left in the
    // items, as the console always did.
    QByteArray serialize();
    // False when an item holds what would shift the fields of the file: a
    // line break, a double quote, or a comma in an unquoted item (or an
    // unquoted item that would read back as quoted).
    bool canSerialize() const;
    static bool isQuotedItem(int n) { return n == 15 || n == 16 || n == 21 || n == 23; }
    // Reads fields from data into the items in file order; items the data
    // does not reach keep their values. Returns the number of fields read.
    int parse(const QByteArray &data);

    bool operator==(const VoiceConfig &o) const { return m_items == o.m_items; }

private:
    std::array<QString, kItems> m_items;
};
