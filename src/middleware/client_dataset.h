#pragma once
#include <QString>
#include <QStringList>
#include <QList>
#include <functional>
#include <optional>

class ClientSocket;

// The value of one field of the current row; a null reads as "" and as 0.
class Field {
public:
    explicit Field(std::optional<QString> value) : m_value(std::move(value)) {}
    QString AsString() const;
    int AsInteger() const;     // raises a conversion error on a non-number
    bool IsNull() const { return !m_value.has_value(); }
private:
    std::optional<QString> m_value;
};

// A read-only data set on one connection. Every handler closes it, replaces
// its text, then opens (queries, key batches) or executes it. Requests wait
// in a nested event loop that repaints but holds back user input. A server
// error raises ServerError; a closed or dropped connection raises ConnectionError.
class ClientDataSet {
public:
    ClientDataSet(ClientSocket *socket, const QString &name);

    const QString &Name() const { return m_name; }
    void Close();
    void SetSQL(const QString &text);
    const QString &SQL() const { return m_sql; }
    void Open();
    void ExecSQL();

    int RecordCount() const;
    void First();
    void Next();
    bool Eof() const;
    Field FieldByName(const QString &name) const; // case-insensitive, first of duplicates
    Field Fields(int index) const;                // by position in the result, from 0
    bool Active() const { return m_active; }
    QStringList FieldNames() const { return m_columns; }

    qint64 RowsAffected() const { return m_rowsAffected; } // of the last ExecSQL/Open
    bool RolledBack() const { return m_rolledBack; }       // the batch's own transaction rolled back

    std::function<void()> AfterScroll; // fired after each move to another row, opening onto the first one included

private:
    void run(bool open);
    void moveTo(int row);

    ClientSocket *m_socket;
    QString m_name;
    QString m_sql;
    bool m_active = false;
    QStringList m_columns;
    QList<QList<std::optional<QString>>> m_rows;
    int m_current = 0;
    bool m_eof = true;
    qint64 m_rowsAffected = 0;
    bool m_rolledBack = false;
};
