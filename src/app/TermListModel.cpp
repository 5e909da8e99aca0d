/*
 * Holds the terms as a flat list model and finds terms without regard to case through an
 * open-addressing table of (hash, row) slots. The table is built lazily by ensureIndex. indexOf
 * hashes the query the same way and probes linearly. append extends a valid table in place, while
 * removal, replacement, reset and sort drop the table. The table fields are mutable so that the
 * const lookup can build it.
 */
#include "app/TermListModel.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

TermListModel::TermListModel(QObject* parent)
    : QAbstractListModel(parent) {}

int TermListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : count();
}

QVariant TermListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_terms.at(index.row());
    return {};
}

// FNV-1a over the case-folded code points, folded one at a time (as the case-insensitive
// comparison folds them) so that no folded copy of the text is ever made.
quint32 TermListModel::foldedHash(const QString& text) {
    // 2166136261 and 16777619 are the 32-bit FNV offset basis and prime. "A" and "a" fold to the
    // same code point, so they hash alike.
    quint32 hash = 2166136261u;
    const qsizetype size = text.size();
    const QChar* units = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t point = units[i].unicode();
        // A surrogate pair is hashed as one code point; an unpaired surrogate is hashed as its own
        // unit.
        if (QChar::isHighSurrogate(point) && i + 1 < size && units[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(units[i].unicode(), units[i + 1].unicode());
            ++i;
        }
        point = QChar::toCaseFolded(point);
        // Only the low three bytes of each point are mixed in, which is enough because code points
        // need at most 21 bits.
        for (int shift = 0; shift < 24; shift += 8)
            hash = (hash ^ ((point >> shift) & 0xff)) * 16777619u;
    }
    return hash;
}

void TermListModel::invalidateIndex() {
    m_indexValid = false;
    m_slots.clear();
    m_slots.shrink_to_fit();
}

void TermListModel::insertIntoIndex(quint32 hash, int row) const {
    // The capacity is a power of two, so the mask picks the home slot. Probing ends because the
    // table is never full.
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].row >= 0)
        i = (i + 1) & mask;
    m_slots[i] = Slot{hash, row};
}

void TermListModel::ensureIndex() const {
    // Keep the table at most half full.
    const size_t needed = size_t(m_terms.size()) * 2 + 2;
    if (m_indexValid && m_slots.size() >= needed)
        return;
    size_t capacity = 16;
    while (capacity < needed)
        capacity *= 2;
    m_slots.assign(capacity, Slot{});
    for (int row = 0; row < count(); ++row)
        insertIntoIndex(foldedHash(m_terms.at(row)), row);
    m_indexValid = true;
}

int TermListModel::indexOf(const QString& text) const {
    ensureIndex();
    const quint32 hash = foldedHash(text);
    const size_t mask = m_slots.size() - 1;
    // The first equal term in list order wins, as a scan from the top would find it.
    int found = -1;
    // Equal texts can lie in any order along the probe run, so the whole run is scanned and the
    // lowest row is kept.
    for (size_t i = hash & mask; m_slots[i].row >= 0; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.hash == hash && (found < 0 || slot.row < found) &&
            m_terms.at(slot.row).compare(text, Qt::CaseInsensitive) == 0)
            found = slot.row;
    }
    return found;
}

int TermListModel::append(const QString& text) {
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_terms.append(text);
    endInsertRows();
    // A table that must grow is rebuilt with the new term in it; otherwise the term joins it.
    if (m_indexValid) {
        if (m_slots.size() < size_t(m_terms.size()) * 2 + 2)
            ensureIndex();
        else
            insertIntoIndex(foldedHash(text), row);
    }
    return row;
}

void TermListModel::removeAt(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_terms.removeAt(row);
    endRemoveRows();
    // Removing a row shifts every later row, so the stored rows no longer match.
    invalidateIndex();
}

void TermListModel::replaceAt(int row, const QString& text) {
    m_terms[row] = text;
    invalidateIndex();
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

void TermListModel::setTerms(QStringList terms) {
    beginResetModel();
    m_terms = std::move(terms);
    endResetModel();
    invalidateIndex();
}

void TermListModel::sortTerms() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    beginResetModel();
    // stable_sort keeps terms that compare equal without regard to case in their former order.
    std::stable_sort(
        m_terms.begin(), m_terms.end(),
        [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    endResetModel();
    invalidateIndex();
}
