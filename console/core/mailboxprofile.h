#pragma once
// PROFILE.DAT and MPROFILE.DAT: the 29 items of a mailbox folder's profile,
// 6 comma-separated lines, which the engine reads when it serves the mailbox.
#include <QByteArray>
#include <QString>

#include <array>

class MailboxProfile
{
public:
    static constexpr int kItems = 29;
    // Items are numbered 1 to 29 as in the file.
    QString &item(int n) { return m_items.at(size_t(n - 1)); }
    const QString &item(int n) const { return m_items.at(size_t(n - 1)); }

    // Every item empty.
    void clear();
    // The dial strings (items 8, 12, 15, 19, 25) stand between quotes.
    static bool isQuotedItem(int n);

    // The file's bytes: 6 lines ended by CR LF.
    QByteArray serialize() const;
    // Reads fields from data into the items in file order, as text; items
    // the data does not reach keep their values. Returns the number read.
    int parse(const QByteArray &data);
    // False when an item would shift the fields after it (a comma or line
    // end in an unquoted item, a double quote or line end in a quoted one).
    bool canSerialize() const;

    bool operator==(const MailboxProfile &o) const { return m_items == o.m_items; }

private:
    std::array<QString, kItems> m_items;
};
