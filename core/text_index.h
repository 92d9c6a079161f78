#pragma once
// Texts numbered in the order they were first added and found again by
// their exact spelling: an open-addressing table over the texts' hashes,
// for the tens of thousands of goods codes a stock computation meets, where
// it is several times quicker than a QHash.

#include <QList>
#include <QString>
#include <vector>

class TextIndex {
public:
    TextIndex();
    // The text's number, -1 when it was never added.
    int find(const QString& text) const { return find(text, hash(text)); }
    int find(const QString& text, size_t hash) const;
    // The text's number: the one it had, else the next one.
    int add(const QString& text);
    int size() const { return int(m_texts.size()); }
    const QString& text(int number) const { return m_texts[number]; }
    void reserve(qsizetype texts);
    static size_t hash(const QString& text);

private:
    void grow(size_t count);
    QList<QString> m_texts;
    std::vector<size_t> m_hashes;  // by number
    std::vector<int> m_slots;      // number, -1 when free
    size_t m_mask;
};
