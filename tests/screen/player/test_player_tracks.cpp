// Track labels, default tracks, speeds and the subtitle look, as tables.
#include "screen/player/bloc/player_subtitles.h"
#include "screen/player/bloc/player_tracks.h"

#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>
#include <algorithm>

using namespace PlayerSubtitles;
using namespace PlayerTracks;

// Qt Test calls a slot ending in _data before the slot of the same name, then runs that slot once
// per row. Column names and types must match the QFETCH lines exactly, or the test aborts at run
// time.
class TestPlayerTracks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("fa") << "fa"
                            << "فارسی";
        QTest::newRow("per") << "per"
                             << "فارسی";
        QTest::newRow("mul is English") << "mul"
                                        << "انگلیسی";
        QTest::newRow("und") << "und"
                             << "زبان اصلی";
        // U+200C is a zero-width non-joiner. It is invisible in an editor, so it is written as an
        // escape; a name without it would look much the same and fail the comparison.
        QTest::newRow("kor, with its joiner") << "kor"
                                              << "کره\u200cای";
        QTest::newRow("ger") << "ger"
                             << "آلمانی";
        // The lookup does not fold case. trackDisplayName has to lower-case the code first, as the
        // "code lower-cased" row of labels_data checks.
        QTest::newRow("case-sensitive") << "EN"
                                        << "";
        // An unknown code gives an empty name, not the code itself. That lets trackDisplayName
        // tell it apart and fall back to the track's id.
        QTest::newRow("unknown") << "xx"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void languageNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(languageCodeToPersianName(code), name);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        // A dubbing keyword in the title outweighs the language code: the track says "eng" and is
        // still labelled Persian.
        QTest::newRow("dubbing keyword") << "Dubbed by Glory"
                                         << "eng"
                                         << "2"
                                         << "Dubbed by Glory - فارسی";
        // The keyword is found whatever its case and without any language code, and the title is
        // trimmed before it is shown.
        QTest::newRow("keyword in other case") << " namava "
                                               << ""
                                               << "2"
                                               << "namava - فارسی";
        QTest::newRow("code lower-cased") << "English"
                                          << "EN"
                                          << "3"
                                          << "English - انگلیسی";
        // Without a title the language name stands alone, with no separator. If the code is
        // unknown too, as in the next row, the id is the last resort, so the menu entry is not
        // blank.
        QTest::newRow("no title, known code") << ""
                                              << "ger"
                                              << "4"
                                              << "آلمانی";
        QTest::newRow("no title, unknown code") << ""
                                                << "xx"
                                                << "5"
                                                << "5";
        QTest::newRow("title, unknown code") << "Director"
                                             << "xx"
                                             << "6"
                                             << "Director - ";
        // A title with the "added subtitle" prefix is shown as it is. The code "per" is known, but
        // no language is appended.
        QTest::newRow("added subtitle") << "زیرنویس افزوده film.srt"
                                        << "per"
                                        << "7"
                                        << "زیرنویس افزوده film.srt";
        // A title of spaces counts as no title; otherwise the label would begin with a bare
        // separator.
        QTest::newRow("blank title") << "   "
                                     << "per"
                                     << "8"
                                     << "فارسی";
    }
    void labels()
    {
        QFETCH(QString, title);
        QFETCH(QString, language);
        QFETCH(QString, id);
        QFETCH(QString, label);
        QCOMPARE(trackDisplayName(title, language, id), label);
    }

    void defaultTracks_data()
    {
        QTest::addColumn<QList<PlayerTrack>>("tracks");
        QTest::addColumn<QString>("chosen");
        const PlayerTrack eng{QStringLiteral("1"), {}, QStringLiteral("eng"), false};
        const PlayerTrack per{QStringLiteral("2"), {}, QStringLiteral("per"), false};
        const PlayerTrack fa{QStringLiteral("3"), {}, QStringLiteral("fa"), false};
        const PlayerTrack engDefault{QStringLiteral("4"), {}, QStringLiteral("eng"), true};
        // The two pseudo tracks stand first in each row, so a rule that simply took the first
        // track would fail.
        const QList<PlayerTrack> pseudo{PlayerTrack::automatic(), PlayerTrack::none()};
        // The flagged English track comes after a Persian one and still wins: the flag goes before
        // both language and position.
        QTest::newRow("default flag wins") << (pseudo + QList<PlayerTrack>{per, engDefault}) << "4";
        // "fa" and "per" both count as Persian, and the earlier in the list is taken, here id 3
        // ahead of id 2.
        QTest::newRow("else the first Persian") << (pseudo + QList<PlayerTrack>{eng, fa, per}) << "3";
        QTest::newRow("else the engine's choice") << (pseudo + QList<PlayerTrack>{eng}) << "";
        QTest::newRow("only pseudo tracks") << pseudo << "";
    }
    void defaultTracks()
    {
        QFETCH(QList<PlayerTrack>, tracks);
        QFETCH(QString, chosen);
        // No default is a real answer that leaves the choice to the engine. It is turned into an
        // empty string so that a row can state it; none of the tracks above has an empty id.
        QCOMPARE(defaultTrackId(tracks).value_or(QString()), chosen);
    }

    // The menu and the stored setting number their speeds differently: 1.0 is entry 2 of the menu
    // but 1 in the setting, and 0.5 and 3.0 are in the menu alone. The two indices must not be
    // exchanged.
    void speeds_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("menuIndex");
        QTest::addColumn<int>("storedIndex");
        QTest::newRow("0.5 not stored") << 0.5 << 0 << -1;
        QTest::newRow("1.0") << 1.0 << 2 << 1;
        QTest::newRow("1.5") << 1.5 << 4 << 3;
        QTest::newRow("3.0 not stored") << 3.0 << 6 << -1;
        // A rate between the entries still highlights one in the menu, but is not rounded for
        // storing: there it has no index.
        QTest::newRow("1.1 highlights 1.0x") << 1.1 << 2 << -1;
        // 1.254 is 0.004 away from 1.25, inside the tolerance, so it counts as that speed in both
        // lists.
        QTest::newRow("within 0.01") << 1.254 << 3 << 2;
    }
    void speeds()
    {
        QFETCH(double, rate);
        QFETCH(int, menuIndex);
        QFETCH(int, storedIndex);
        QCOMPARE(speedMenuIndex(rate), menuIndex);
        QCOMPARE(storedIndexOf(rate).value_or(-1), storedIndex);
    }

    void storedSpeedsClamp()
    {
        // An index below the range gives the first stored speed and one above it the last, so a
        // damaged setting still yields a usable rate. Index 3 gives 1.5, the reverse of
        // storedIndexOf(1.5) above.
        QCOMPARE(storedSpeed(-3), 0.75);
        QCOMPARE(storedSpeed(3), 1.5);
        QCOMPARE(storedSpeed(9), 2.0);
        // Labels and speeds are matched by position, so a speed added to one list needs its
        // partner in the other.
        QCOMPARE(menuSpeedLabels().size(), menuSpeeds().size());
    }

    // One filter; its Latin list is not reordered by the Persian word before it.
    void fileFilterReadsLeftToRight()
    {
        const QStringList filters = subtitleFileFilters();
        QCOMPARE(filters.size(), 1);
        // isRightToLeft goes by the first strongly directed character. The filter contains a
        // Persian word, so something left-to-right has to stand before it.
        QVERIFY(!filters[0].isRightToLeft());
        QVERIFY(filters[0].contains(QStringLiteral("زیرنویس")));
        QVERIFY(filters[0].endsWith(QStringLiteral(" (*.srt *.vtt *.ass *.ssa *.sub)")));
    }

    void subtitleLook()
    {
        QCOMPARE(subTextColor(1), QColor(0xFF, 0xEB, 0x3B));
        // Indices such as 7 here, -1 for the background and 5 for the font also get a usable look:
        // white, opaque black and iransans.
        QCOMPARE(subTextColor(7), QColor(Qt::white));
        QCOMPARE(subBgColor(1).alpha(), 128);
        QCOMPARE(subBgColor(2).alpha(), 0);
        QCOMPARE(subBgColor(-1), QColor(Qt::black));
        QCOMPARE(subFontFamily(2), QStringLiteral("dana"));
        QCOMPARE(subFontFamily(5), QStringLiteral("iransans"));
        // 960 of 1920 gives 0.5. Larger pictures are capped at 1.0, so the text does not grow
        // beyond its design size, and a width of zero gives 0.
        QCOMPARE(subtitleScale(960, 540), 0.5);
        QCOMPARE(subtitleScale(1920, 1080), 1.0);
        QCOMPARE(subtitleScale(3840, 2160), 1.0);
        QCOMPARE(subtitleScale(0, 540), 0.0);
        // Lines are trimmed at the ends but keep their inner double space; the blank one is
        // dropped instead of leaving a gap. U+200F, the right-to-left mark, goes before each
        // remaining line, since direction is decided line by line.
        QCOMPARE(subtitleText({QStringLiteral("  سلام  دنیا "), QStringLiteral("   "), QStringLiteral(" خداحافظ")}),
                 QStringLiteral("\u200Fسلام  دنیا\n\u200Fخداحافظ"));
        QCOMPARE(subtitleText({QStringLiteral(" ")}), QString());
    }

    // Each line is laid out right to left whatever its first letter: its final punctuation
    // stands at the left end.
    void subtitleLinesReadRightToLeft_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("Persian") << "سلام!";
        QTest::newRow("a dash first") << "- سلام؟";
        // This row depends on the mark most: a Latin letter is strongly left-to-right and would
        // otherwise set the direction of the whole line. A dash or a digit is not strong and
        // leaves that to the Persian letters.
        QTest::newRow("a Latin name first") << "Ali: سلام.";
        QTest::newRow("a digit first") << "2 نفر.";
    }
    void subtitleLinesReadRightToLeft()
    {
        QFETCH(QString, line);
        const QString shown = subtitleText({line});
        QTextLayout layout(shown, QFont(QStringLiteral("Vazirmatn"), 20));
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        // The line is given its text once its width is set. 2000 is far more than these short
        // texts need, so nothing wraps and the punctuation stays on this line.
        textLine.setLineWidth(2000);
        layout.endLayout();
        // The cursor after the last letter is the line's left end, and the punctuation's
        // glyph sits there.
        qreal left = textLine.cursorToX(0);
        // The loop includes the position after the last character, the very one that is compared
        // with the leftmost below.
        for (int i = 0; i <= shown.size(); ++i)
            left = std::min(left, textLine.cursorToX(i));
        QCOMPARE(textLine.cursorToX(int(shown.size())), left);
        const QList<QGlyphRun> runs = layout.glyphRuns(int(shown.size()) - 1, 1);
        QVERIFY(!runs.isEmpty());
        // One pixel of slack, because a glyph's outline need not begin exactly at the cursor
        // position.
        QVERIFY(runs.first().boundingRect().left() <= left + 1);
    }
};

// Fonts and text layout need a GUI application object, so the guiless main of the other tests
// would not do here.
QTEST_MAIN(TestPlayerTracks)
#include "test_player_tracks.moc"
