/*
 * Turns a failed export into an ExportError whose notice names the file and the reason. It writes
 * export bytes through QSaveFile, so the target is replaced only after a complete write.
 */
#include "reports/export_file.h"
#include "core/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace report {

void refuse_export(const QString &path, const QString &reason)
{
    const QString notice = Dialogs::lines({QStringLiteral("匯出失敗，檔案未寫入：") + QDir::toNativeSeparators(path),
                                           reason, QStringLiteral("原有的檔案保持不變。")});
    throw ExportError(notice.toStdString());
}

void write_export_file(const QString &path, const QByteArray &bytes)
{
    // Checked first so that a folder of that name gets its own reason, not the general one for
    // open failure.
    if (QFileInfo(path).isDir())
        refuse_export(path, QStringLiteral("已有同名的資料夾。"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        refuse_export(path, QStringLiteral("無法在該資料夾建立檔案（資料夾不存在或沒有寫入權限）。"));
    // A short write or a failed commit both refuse. The uncommitted QSaveFile is discarded as the
    // exception unwinds.
    if (file.write(bytes) != bytes.size() || !file.commit())
        refuse_export(path, QStringLiteral("寫入未完成（磁碟空間不足或超過檔案大小限制）。"));
}

} // namespace report
