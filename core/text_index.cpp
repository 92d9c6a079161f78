/*
 * Gives texts consecutive numbers through a power-of-two slot table probed linearly. The texts and
 * their hashes stay parallel, both indexed by number, and the slots hold only those numbers. add()
 * looks a text up before appending it, and grow() rebuilds the slots alone, so numbers already
 * given out stay valid.
 */
#include "core/text_index.h"

TextIndex::TextIndex() : m_slots(16, -1), m_mask(15) {}

size_t TextIndex::hash(const QString& text)
{
    // FNV-1a over the UTF-16 units, its high bits folded into the low ones
    // that pick the slot.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    quint64 h = 14695981039346656037ull;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return size_t(h ^ (h >> 29) ^ (h >> 47));
}

int TextIndex::find(const QString& text, size_t h) const
{
    // Ends at a free slot because add() keeps at least half of them free: with 16 slots, the ninth
    // text first doubles the table.
    for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
        const int n = m_slots[i];
        if (n < 0)
            return -1;
        if (m_hashes[size_t(n)] == h && m_texts[n] == text)
            return n;
    }
}

int TextIndex::add(const QString& text)
{
    const size_t h = hash(text);
    const int found = find(text, h);
    if (found >= 0)
        return found;
    // At most half the table in use.
    if ((m_hashes.size() + 1) * 2 > m_slots.size())
        grow(m_slots.size() * 2);
    const int n = int(m_texts.size());
    m_texts << text;
    m_hashes.push_back(h);
    for (size_t i = h & m_mask;; i = (i + 1) & m_mask)
        if (m_slots[i] < 0) {
            m_slots[i] = n;
            break;
        }
    return n;
}

void TextIndex::reserve(qsizetype texts)
{
    m_texts.reserve(texts);
    m_hashes.reserve(size_t(texts));
    size_t count = m_slots.size();
    // Doubling keeps the count a power of two, as the mask requires: 100 texts take 16 slots to
    // 256.
    while (count < size_t(texts) * 2)
        count *= 2;
    if (count > m_slots.size())
        grow(count);
}

void TextIndex::grow(size_t count)
{
    std::vector<int> table(count, -1);
    const size_t mask = count - 1;
    // The texts are distinct, so the stored hashes suffice and nothing is compared.
    for (size_t n = 0; n < m_hashes.size(); ++n)
        for (size_t i = m_hashes[n] & mask;; i = (i + 1) & mask)
            if (table[i] < 0) {
                table[i] = int(n);
                break;
            }
    m_slots.swap(table);
    m_mask = mask;
}
