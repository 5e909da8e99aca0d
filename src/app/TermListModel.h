#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

// The terms of the term list, in order, for a list view. Finding a term regardless of letter case
// does not scan the list: an open-addressing table maps the hash of each term's case-folded text
// to the term's index. It holds only a hash and an index per term, so a million terms cost a few
// megabytes beyond the terms themselves, and it is rebuilt lazily after an edit that moves terms.
class TermListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TermListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QStringList& terms() const { return m_terms; }
    int count() const { return int(m_terms.size()); }
    QString term(int row) const { return m_terms.at(row); }

    // The index of a term equal to text without regard to letter case, or -1.
    int indexOf(const QString& text) const;
    // Appends text; returns its index.
    int append(const QString& text);
    void removeAt(int row);
    void replaceAt(int row, const QString& text);
    void setTerms(QStringList terms);
    void clear() { setTerms({}); }
    // Ascending, without regard to letter case, in the user's locale order.
    void sortTerms();

private:
    struct Slot {
        quint32 hash = 0;
        qint32 row = -1; // -1: empty slot
    };
    static quint32 foldedHash(const QString& text);
    void invalidateIndex();
    void ensureIndex() const;
    void insertIntoIndex(quint32 hash, int row) const;

    QStringList m_terms;
    mutable std::vector<Slot> m_slots;
    mutable bool m_indexValid = false;
};
