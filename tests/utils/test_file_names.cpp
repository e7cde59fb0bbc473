// The one cleaning of names this program gives the files the user sees, through each of its
// three callers: a download's name from its address, the poster's suggested name, the update's.
#include "repository/downloads/download_file_names.h"
#include "screen/post_details/post_details_rules.h"
#include "utils/app_update_helper.h"
#include "utils/file_names.h"

#include <QTest>

namespace {
// One code point (fromUcs4 would drop a leading U+FEFF as a byte-order mark).
QString cp(char32_t c)
{
    if (!QChar::requiresSurrogates(c))
        return QString(QChar(char16_t(c)));
    const QChar pair[] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
    return QString(pair, 2);
}
// Percent-encodes the UTF-8 bytes, so U+200B travels as %E2%80%8B and the callers under test must
// decode before they clean. The result is plain ASCII, which makes fromLatin1 lossless.
QString encoded(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
} // namespace

// Runs one table of names through FileNames::clean and its three callers, so a caller that stops
// using the shared cleaning fails on the same rows.
class TestFileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hiddenCharacters_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("cleaned");
        const QString a = QStringLiteral("a");
        const QString b = QStringLiteral("b");
        const QString persian = QString::fromUtf8("می‌خواهم"); // with a zero-width non-joiner

        // Every entry stands between "a" and "b" and must become exactly one underscore. The tags
        // above U+FFFF take two UTF-16 units, so a cleaning done unit by unit would give "a__b"
        // for them.
        const struct
        {
            const char *name;
            char32_t c;
        } hidden[] = {
            {"zero-width space U+200B", 0x200B},
            {"byte-order mark U+FEFF", 0xFEFF},
            {"soft hyphen U+00AD", 0x00AD},
            {"word joiner U+2060", 0x2060},
            {"inhibit swapping U+206A", 0x206A},
            {"language tag U+E0001", 0xE0001},
            {"tag A U+E0041", 0xE0041},
            {"cancel tag U+E007F", 0xE007F},
            {"line separator U+2028", 0x2028},
            {"paragraph separator U+2029", 0x2029},
            {"interlinear anchor U+FFF9", 0xFFF9},
            {"shorthand format U+1BCA0", 0x1BCA0},
            {"right-to-left override U+202E", 0x202E},
            {"Arabic letter mark U+061C", 0x061C},
        };
        for (const auto &row : hidden)
            QTest::newRow(row.name) << a + cp(row.c) + b << QStringLiteral("a_b");
        // Neighbouring hidden characters are not merged into one mark.
        QTest::newRow("two tags: one mark each") << a + cp(0xE0067) + cp(0xE0062) + b << QStringLiteral("a__b");
        // The two joiners are invisible as well, but they shape the spelling of real words, so
        // they stay.
        QTest::newRow("zero-width non-joiner kept") << a + cp(0x200C) + b << a + cp(0x200C) + b;
        QTest::newRow("zero-width joiner kept") << a + cp(0x200D) + b << a + cp(0x200D) + b;
        QTest::newRow("Persian name with its non-joiner") << persian << persian;
        // Guards against a cleaning that drops every surrogate pair.
        QTest::newRow("astral letter kept") << a + cp(0x1D49C) + b << a + cp(0x1D49C) + b;
        QTest::newRow("emoji kept, its tags not")
            << cp(0x1F3F4) + cp(0xE0067) + cp(0xE0062) + cp(0xE007F) << cp(0x1F3F4) + QStringLiteral("___");
    }

    void hiddenCharacters()
    {
        QFETCH(QString, base);
        QFETCH(QString, cleaned);
        // No row expects "fallback": something always remains of the name.
        QCOMPARE(FileNames::clean(base, QStringLiteral("fallback")), cleaned);
        QCOMPARE(DownloadFileNames::fromUrl(QStringLiteral("https://dl.example/a/") + encoded(base + ".mkv")),
                 cleaned + ".mkv");
        // This caller takes the name unencoded, and the extension comes from the picture's
        // address.
        QCOMPARE(PostDetailsView::suggestedPosterFileName(base, QStringLiteral("https://img.example/p.png")),
                 cleaned + ".png");
        QCOMPARE(
            AppUpdateHelper::fileNameFromUrl(QStringLiteral("https://up.example/v/") + encoded(base + ".AppImage")),
            cleaned + ".AppImage");
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "test_file_names.moc"
