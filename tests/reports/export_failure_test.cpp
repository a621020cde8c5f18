// An export that cannot be written says so, naming the file, and leaves an
// earlier file of that name byte for byte; nothing half written stays behind.
#include "reports/export_file.h"
#include "reports/report_export.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// A format's name as the child program takes it, its enum value, and the bytes a complete export
// of that format begins with; only the prefix is checked, after a successful replace.
struct Format {
    const char *name;
    ExportFormat format;
    QByteArray starts_with; // of a complete file
};

const Format formats[] = {
    {"pdf", ExportFormat::Pdf, "%PDF-"},
    {"html", ExportFormat::Html, "<!DOCTYPE html>"},
    {"rtf", ExportFormat::Rtf, "{\\rtf1"},
};

// Written to the target before each refused export; the test compares the file with it byte for
// byte afterwards.
const QByteArray earlier = "an earlier export the user keeps\n";

// A failing ASSERT_TRUE here returns only from this helper, so the calling test carries on with
// the file unwritten.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file yields a visible marker instead of empty bytes, so the
    // comparison with `earlier` fails with a readable value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct ChildRun {
    int exit_code;
    QString output;
};

// The export in a child process whose files may not grow past `limit` bytes.
ChildRun export_in_child(const char *format, const QString &path, qint64 limit)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child's QGuiApplication start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    // REPORT_EXPORT_CHILD is the child program's path; a limit of 0 tells it to set no file-size
    // limit.
    child.start(QStringLiteral(REPORT_EXPORT_CHILD), {QString::fromUtf8(format), path, QString::number(limit)});
    EXPECT_TRUE(child.waitForFinished(60000));
    // If the file-size signal were not ignored in the child, a write past the limit would kill it,
    // giving CrashExit instead of the exit code 3 the tests expect.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the limit must fail the write, not end the process";
    // The child prints the export notice to standard output, so the caller can look for the file
    // name in it.
    return {child.exitCode(), QString::fromUtf8(child.readAllStandardOutput())};
}

// For each format, the export is first run under a 2048-byte limit, which must be refused; then it
// is run with no limit, which must succeed.
TEST(ExportFailure, AFullDiskKeepsTheEarlierFileForEveryFormat)
{
    for (const Format &f : formats) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("列印學程總表_114_數學系學士班.") + QString::fromUtf8(f.name));
        write_file(path, earlier);

        // The test relies on 2048 bytes being too few for the child's three pages of 40 framed
        // rows in any of the formats.
        const ChildRun refused = export_in_child(f.name, path, 2048);
        EXPECT_EQ(refused.exit_code, 3);
        EXPECT_TRUE(refused.output.contains(QStringLiteral("匯出失敗"))) << refused.output.toStdString();
        EXPECT_TRUE(refused.output.contains(path)) << "the notice names the file: " << refused.output.toStdString();
        EXPECT_EQ(read_file(path), earlier);
        // Listing hidden files too means a dot-named temporary left next to the target would show
        // up as a second entry.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()})
            << "no partial file left beside it";

        // With room on the disk the same export replaces the earlier file.
        EXPECT_EQ(export_in_child(f.name, path, 0).exit_code, 0);
        EXPECT_TRUE(read_file(path).startsWith(f.starts_with));
    }
}

// Runs in process: a path that is an existing directory and a path inside a directory that does
// not exist must each throw ExportError whose notice contains that path.
TEST(ExportFailure, AFolderInTheWayOrNoFolderIsRefusedWithTheFileNamed)
{
    QTemporaryDir dir;
    const PageModel model{{210, 297}, {Page{}}};
    for (const Format &f : formats) {
        SCOPED_TRACE(f.name);
        const QString folder = dir.filePath(QStringLiteral("報表.") + QString::fromUtf8(f.name));
        // The folder is given a subfolder so that replacing or removing it would be visible at the
        // check after the loop.
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/kept")));
        const QString missing = dir.filePath(QStringLiteral("沒有這個資料夾/報表.") + QString::fromUtf8(f.name));
        for (const QString &path : {folder, missing}) {
            try {
                export_report(model, f.format, path, QStringLiteral("測試"));
                // Reached only if export_report returned without throwing.
                ADD_FAILURE() << "written: " << path.toStdString();
            } catch (const ExportError &error) {
                EXPECT_TRUE(error.notice().contains(path)) << error.notice().toStdString();
            }
        }
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/kept")).isDir()) << "the folder stays as it was";
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

} // namespace
