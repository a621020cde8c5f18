/*
 * Implements field reading and the request-and-cursor logic of a data set. SetSQL only stores the
 * text; Open and ExecSQL both go through run, which closes the set, sends the text over the
 * socket's request path and, for Open alone, takes the columns and rows and stands on row 0.
 * First, Next and moveTo shift the current row and fire AfterScroll only on a real move, while
 * FieldByName and Fields read the current row and throw DataSetError on a closed set or a field
 * the result lacks.
 */
#include "middleware/client_dataset.h"
#include "middleware/client_errors.h"
#include "middleware/client_socket_impl.h"

#include <algorithm>

QString Field::AsString() const
{
    return m_value.value_or(QString());
}

namespace {
bool is_ascii_digits(QStringView text)
{
    // Empty text is rejected here, so a lone sign or a blank value is not a number.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
} // namespace

int Field::AsInteger() const
{
    if (!m_value)
        return 0;
    // Decimal digits with an optional sign, after optional leading blanks.
    QStringView number(*m_value);
    // Example: " -42" loses its blank, the sign is set aside, "42" passes the digit check and
    // toInt gives -42; "4 2" or "42 " fails the check and throws.
    while (number.startsWith(u' '))
        number = number.mid(1);
    const QStringView digits = (number.startsWith(u'-') || number.startsWith(u'+')) ? number.mid(1) : number;
    bool ok = false;
    // toInt also clears ok on overflow, so "99999999999" throws rather than wrapping.
    const int value = is_ascii_digits(digits) ? number.toInt(&ok) : 0;
    if (!ok)
        throw DataSetError(QStringLiteral("'%1' is not a valid integer value").arg(*m_value));
    return value;
}

ClientDataSet::ClientDataSet(ClientSocket *socket, const QString &name) : m_socket(socket), m_name(name)
{
}

void ClientDataSet::Close()
{
    // Eof is set true so a First/Eof loop over a closed set ends at once; the statement text and
    // the last counts are kept.
    m_active = false;
    m_columns.clear();
    m_rows.clear();
    m_current = 0;
    m_eof = true;
}

void ClientDataSet::SetSQL(const QString &text)
{
    m_sql = text;
}

void ClientDataSet::Open()
{
    run(true);
}

void ClientDataSet::ExecSQL()
{
    run(false);
}

void ClientDataSet::run(bool open)
{
    // Every request runs afresh; what an earlier one held is dropped first.
    Close();
    if (!m_socket)
        throw ConnectionError(QStringLiteral("%1: no connection is attached.").arg(m_name));
    RequestReply reply = m_socket->impl()->request(open ? RequestKind::Open : RequestKind::Exec, m_sql);
    m_rowsAffected = reply.done.rowsAffected;
    m_rolledBack = reply.done.rolledBack;
    // After ExecSQL the set stays closed with no columns, so reading a field then throws.
    if (!open)
        return;
    m_columns = std::move(reply.result.columns);
    m_rows = std::move(reply.result.rows);
    m_active = true;
    m_current = 0;
    m_eof = m_rows.isEmpty();
    // Opening moves onto the first row; an empty result has no row to move to.
    if (AfterScroll && !m_rows.isEmpty())
        AfterScroll();
}

int ClientDataSet::RecordCount() const
{
    return int(m_rows.size());
}

void ClientDataSet::moveTo(int row)
{
    // Moving to the row already current fires nothing, so First on a set standing on row 0 is
    // silent.
    if (row == m_current)
        return;
    m_current = row;
    if (AfterScroll)
        AfterScroll();
}

void ClientDataSet::First()
{
    m_eof = m_rows.isEmpty();
    if (!m_rows.isEmpty())
        moveTo(0);
}

void ClientDataSet::Next()
{
    // Example: with 3 rows on row 2, Next sets Eof and stays on row 2 without firing AfterScroll.
    if (m_current + 1 < m_rows.size())
        moveTo(m_current + 1);
    else
        m_eof = true; // stays on the last row, as a data set does
}

bool ClientDataSet::Eof() const
{
    return m_eof;
}

Field ClientDataSet::FieldByName(const QString &name) const
{
    if (!m_active)
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_name));
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        // Names mostly come as the statement spells them: an exact match
        // spares folding the case, which costs more than the look-up itself.
        const QString &candidate = m_columns.at(column);
        // Only names of the same length can match, so "PRT_DATE" finds "prt_date"; the first
        // matching column wins.
        if (candidate.size() == name.size() && (candidate == name || candidate.compare(name, Qt::CaseInsensitive) == 0)) {
            // An open set without rows reads a known field as null, so "" and 0, while an unknown
            // name still throws.
            if (m_rows.isEmpty())
                return Field(std::nullopt);
            return Field(m_rows.at(m_current).at(column));
        }
    }
    throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
}

Field ClientDataSet::Fields(int index) const
{
    if (!m_active)
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_name));
    // The index is checked against the columns, not the rows.
    if (index < 0 || index >= m_columns.size())
        throw DataSetError(QStringLiteral("%1: List index out of bounds (%2)").arg(m_name).arg(index));
    if (m_rows.isEmpty())
        return Field(std::nullopt);
    return Field(m_rows.at(m_current).at(index));
}
