/*
 * Tests the instrument layer's per-controller protocol setup, line framing and reply helpers, all
 * through shared global tables. Most tests write a model code into a `Toestel` slot and call
 * `InstellenToestelProtocol` on that slot. They then check either the per-slot `Protocol` arrays
 * it fills or helpers that read those arrays, such as `IsNoValue` and `FrameBytes`. The other
 * tests call standalone helpers: the checksum, the address text, reply timeouts, text search, the
 * failure counter, relay derivation and reading-time stamping. `Hoofdmodule` globals changed by a
 * test are set back at its end, so later tests see the default baud rate and row count.
 */
#include "core/shared.h"
#include "core/slots.h"
#include "instruments/decoders.h"
#include "instruments/protocol.h"
#include "instruments/transport.h"

#include <QtTest>

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void protocolTable_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("terminator");
        QTest::addColumn<QByteArray>("noValue");
        QTest::addColumn<QByteArray>("stop");
        QTest::addColumn<bool>("checksum");
        // The summed terminator carries one more byte than the plain one, `{`, whose value 123 is
        // the checksum of `<?` (60 + 63).
        const QByteArray plain = "<?\r\n", summed = "<?{\r\n";
        const QByteArray b7("B\x07", 2), b5("B\x05", 2);
        // Models are given padded with spaces to eight characters, as the controller may report
        // them; the padding must not stop the row lookup.
        QTest::newRow("T512") << "T512    " << plain << QByteArray("99999") << QByteArray("5") << false;
        QTest::newRow("T542") << "T542    " << plain << QByteArray("99999") << QByteArray("5") << false;
        QTest::newRow("T552") << "T552    " << plain << QByteArray("99999") << QByteArray("5") << false;
        QTest::newRow("T574") << "T574    " << plain << QByteArray("--") << b7 << false;
        QTest::newRow("T578") << "T578    " << plain << QByteArray("--") << b7 << false;
        QTest::newRow("T575") << "T575    " << plain << QByteArray("--") << b7 << false;
        // Only the three four-digit T57 codes switch the checksum on; they share the T57 no-value
        // marker but use a different stop byte than T574, T578 and T575.
        QTest::newRow("T5741") << "T5741   " << summed << QByteArray("--") << b5 << true;
        QTest::newRow("T5781") << "T5781   " << summed << QByteArray("--") << b5 << true;
        QTest::newRow("T5751") << "T5751   " << summed << QByteArray("--") << b5 << true;
        // An empty or unrecognised code falls back to the standard texts rather than leaving the
        // slot's entries empty.
        QTest::newRow("empty code") << "" << plain << QByteArray("99999") << QByteArray("5") << false;
        QTest::newRow("unknown code") << "X1" << plain << QByteArray("99999") << QByteArray("5") << false;
    }
    void protocolTable()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, terminator);
        QFETCH(QByteArray, noValue);
        QFETCH(QByteArray, stop);
        QFETCH(bool, checksum);
        Toestel[4].Type = model;
        // Must run after `Type` is set, since it reads the slot's model to fill every `Protocol`
        // array for that index.
        InstellenToestelProtocol(4);
        QCOMPARE(Protocol::PollCommando[4], QByteArray(">?"));
        QCOMPARE(Protocol::AntwoordEinde[4], terminator);
        QCOMPARE(Protocol::GeenWaardeTeken[4], noValue);
        QCOMPARE(Protocol::AdresTeken[4], QByteArray("#"));
        QCOMPARE(Protocol::StopCommando[4], stop);
        QCOMPARE(Protocol::MetControlegetal[4], checksum);
    }

    void modelChangeClearsChecksum()
    {
        Toestel[6].Type = "T5741";
        InstellenToestelProtocol(6);
        QVERIFY(Protocol::MetControlegetal[6]);
        // Setting up the same slot again with a standard model must reset the checksum flag and
        // terminator, not keep the earlier T5741 values.
        Toestel[6].Type = "T512";
        InstellenToestelProtocol(6);
        QVERIFY(!Protocol::MetControlegetal[6]);
        QCOMPARE(Protocol::AntwoordEinde[6], QByteArray("<?\r\n"));
    }

    // The T57 family's decoder serves every code that begins with "T57"; the protocol texts
    // come from the model's row, and a code no row knows takes the standard texts.
    void decoderAndTexts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("t57");
        QTest::addColumn<QByteArray>("acknowledgmentEnd");
        QTest::addColumn<QByteArray>("noValue");
        QTest::newRow("T574") << "T574" << true << QByteArray("<?\r\n") << QByteArray("--");
        QTest::newRow("T5751 padded") << "T5751   " << true << QByteArray("<?{\r\n")
                                      << QByteArray("--");
        // Decoder choice and protocol texts are decided separately: "T57" and "T579" match the T57
        // prefix for decoding but have no row of their own, so they get the standard texts.
        QTest::newRow("T57 alone") << "T57" << true << QByteArray("<?\r\n") << QByteArray("99999");
        QTest::newRow("T579 unknown") << "T579" << true << QByteArray("<?\r\n")
                                      << QByteArray("99999");
        QTest::newRow("T542") << "T542" << false << QByteArray("<?\r\n") << QByteArray("99999");
        QTest::newRow("X1 unknown") << "X1" << false << QByteArray("<?\r\n") << QByteArray("99999");
        // The prefix test is case-sensitive, so lower-case "t574" gets neither the T57 decoder nor
        // the T57 texts.
        QTest::newRow("t574 lower case") << "t574" << false << QByteArray("<?\r\n")
                                         << QByteArray("99999");
    }
    void decoderAndTexts()
    {
        QFETCH(QString, model);
        QFETCH(bool, t57);
        QFETCH(QByteArray, acknowledgmentEnd);
        QFETCH(QByteArray, noValue);
        Toestel[5].Type = model;
        InstellenToestelProtocol(5);
        QCOMPARE(IsT57Model(model), t57);
        QCOMPARE(Protocol::AntwoordEinde[5], acknowledgmentEnd);
        QCOMPARE(Protocol::GeenWaardeTeken[5], noValue);
    }

    // No value: a value that holds the model's marker, however the controller pads it.
    void noValue_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("none");
        QTest::newRow("T574 marker") << "T574" << "--" << true;
        // Padding means the marker may be surrounded by extra characters: "---" and "+--" both
        // contain "--" and so count as no value.
        QTest::newRow("T574 padded") << "T574" << "---" << true;
        QTest::newRow("T5781 padded with a sign") << "T5781" << "+--" << true;
        // A lone minus or a negative number does not contain "--", so it stays a real value.
        QTest::newRow("T574 a minus") << "T574" << "-" << false;
        QTest::newRow("T574 negative number") << "T574" << "-12.5" << false;
        // Each model accepts only its own marker; the standard "99999" is an ordinary number for a
        // T57 controller.
        QTest::newRow("T574 the standard marker") << "T574" << "99999" << false;
        QTest::newRow("T542 marker") << "T542" << "99999" << true;
        QTest::newRow("T542 padded") << "T542" << "999999" << true;
        QTest::newRow("T552 signed") << "T552" << "-99999" << true;
        // "9999" does not contain "99999", so it is a value.
        QTest::newRow("T542 one nine short") << "T542" << "9999" << false;
        QTest::newRow("T542 the T57 marker") << "T542" << "--" << false;
        QTest::newRow("empty") << "T574" << "" << false;
    }
    void noValue()
    {
        QFETCH(QString, model);
        QFETCH(QString, value);
        QFETCH(bool, none);
        Toestel[7].Type = model;
        InstellenToestelProtocol(7);
        QCOMPARE(IsNoValue(7, value), none);
    }

    void address_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("7") << 7 << "#007";
        QTest::newRow("123") << 123 << "#123";
        QTest::newRow("999") << 999 << "#999";
        // The number is padded to at least three digits but never cut, so 1000 is written with
        // four digits.
        QTest::newRow("invalid mark 1000") << 1000 << "#1000";
    }
    void address()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(AdresTekst(n), text);
    }

    // The bytes on the line, per family; the checksum covers the bare command only.
    void frame_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("idno");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("bytes");
        for (const char *m : {"T512", "T542", "T552", "T574", "T578", "T575"})
            QTest::addRow("%s poll", m) << m << 7 << QByteArray(">?") << QByteArray("#007\t>?\r\n");
        for (const char *m : {"T5741", "T5781", "T5751"})
            QTest::addRow("%s poll", m) << m << 7 << QByteArray(">?") << QByteArray("#007\t>?}\r\n");
        // 'B' (66) plus 5 gives 71, the byte 'G'; the checksum covers only the command bytes, not
        // the address or tab.
        QTest::newRow("T5781 stop: 66 + 5") << "T5781" << 123 << QByteArray("B\x05", 2)
                                           << QByteArray("#123\tB\x05G\r\n", 10);
        QTest::newRow("T574 stop") << "T574" << 31 << QByteArray("B\x07", 2)
                                   << QByteArray("#031\tB\x07\r\n", 9);
        // Four 'Z' bytes sum to 4 × 90 = 360, which wraps to 360 − 256 = 104, the byte 'h', so
        // only the low eight bits are kept.
        QTest::newRow("T5751 sum past 255") << "T5751" << 1 << QByteArray("ZZZZ")
                                            << QByteArray("#001\tZZZZh\r\n");
        QTest::newRow("T542 stop") << "T542" << 999 << QByteArray("5") << QByteArray("#999\t5\r\n");
    }
    void frame()
    {
        QFETCH(QString, model);
        QFETCH(int, idno);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, bytes);
        Toestel[2].Type = model;
        Toestel[2].Idno = idno;
        InstellenToestelProtocol(2);
        QCOMPARE(FrameBytes(2, command), bytes);
    }

    void checksum_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("sum");
        QTest::newRow("poll") << QByteArray(">?") << 125;
        QTest::newRow("acknowledgment") << QByteArray("<?") << 123;
        QTest::newRow("empty") << QByteArray() << 0;
        // 255 + 255 + 2 = 512, which wraps to 0 in eight bits, showing the bytes are added as
        // unsigned.
        QTest::newRow("high bytes wrap") << QByteArray("\xff\xff\x02") << 0;
    }
    void checksum()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, sum);
        QCOMPARE(int(Controlegetal(text)), sum);
    }

    void timeouts_data()
    {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<float>("argument");
        QTest::addColumn<int>("ticks");
        // With argument 0 the wait in ticks comes from the baud rate: 30 at 300, 20 at 600, and 15
        // at 1200 and above.
        QTest::newRow("300") << "300" << 0.0f << 30;
        QTest::newRow("600") << "600" << 0.0f << 20;
        QTest::newRow("1200") << "1200" << 0.0f << 15;
        QTest::newRow("9600") << "9600" << 0.0f << 15;
        QTest::newRow("38400") << "38400" << 0.0f << 15;
        // A nonzero argument replaces the baud-rate default at any rate.
        QTest::newRow("given 30 at 600") << "600" << 30.0f << 30;
        QTest::newRow("given 5 at 300") << "300" << 5.0f << 5;
    }
    void timeouts()
    {
        QFETCH(QString, baud);
        QFETCH(float, argument);
        QFETCH(int, ticks);
        Hoofdmodule::Baudrate = baud;
        StartTimeOut(argument);
        QCOMPARE(Hoofdmodule::AntwoordWachttijd, ticks);
        // `Baudrate` is shared state, so it is restored to "9600" for the tests that follow.
        Hoofdmodule::Baudrate = "9600";
    }

    void bevatTekst_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("found");
        QTest::newRow("inside") << "12--" << "--" << true;
        QTest::newRow("absent") << "12.5" << "--" << false;
        // An empty part counts as found in non-empty text, but not in empty text.
        QTest::newRow("empty part") << "abc" << "" << true;
        QTest::newRow("empty text") << "" << "" << false;
    }
    void bevatTekst()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(bool, found);
        QCOMPARE(BevatTekst(text, part), found);
    }

    void failureCountStopsAt10000()
    {
        Toestel[9].FoutTeller = 9999;
        // The counter stops at 10000: the second increment from 9999 leaves it at 10000.
        VerhogenFoutTeller(9);
        VerhogenFoutTeller(9);
        QCOMPARE(Toestel[9].FoutTeller, 10000);
        Toestel[9].FoutTeller = 0;
        // Marking the slot defective sets it to wait five turns and also adds one failure, taking
        // the counter from 0 to 1.
        MarkerenToestelDefect(9);
        QVERIFY(Toestel[9].Defect);
        QCOMPARE(Toestel[9].Wachtbeurten, qint16(5));
        QCOMPARE(Toestel[9].FoutTeller, 1);
    }

    void relays_data()
    {
        QTest::addColumn<bool>("t57");
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<QString>("relais");
        QTest::addColumn<QStringList>("after");
        // The result has four positions, one per relay: relay k puts its digit at position k,
        // others stay '-'. The relay words found are blanked in the channel status.
        QTest::newRow("T57 words") << true << QStringList{"CH1: REL1 REL3", ""} << "1-3-"
                                   << QStringList{"CH1:    ", ""};
        QTest::newRow("standard words") << false << QStringList{"CH1: REL 2", "CH2: REL 4"}
                                        << "-2-4" << QStringList{"CH1:  ", "CH2:  "};
        // Standard derivation looks for "REL" followed by a space, so the T57 form "REL2" is
        // neither counted nor removed.
        QTest::newRow("T57 word is not a standard word") << false << QStringList{"REL2", ""}
                                                         << "----" << QStringList{"REL2", ""};
        // STOP writes "STOP" over the result, and a relay found in a later channel then replaces
        // its own position: REL2 makes "S2OP".
        QTest::newRow("stop, then a later relay") << true << QStringList{"STOP", "CH2: REL2"}
                                                  << "S2OP" << QStringList{" ", "CH2:  "};
        // Once STOP is found in a channel, that channel's later words are not read, so REL1 stays
        // in the status and does not change the result.
        QTest::newRow("stop hides its own relays") << true << QStringList{"CH1: STOP REL1", ""}
                                                   << "STOP" << QStringList{"CH1:   REL1", ""};
    }
    void relays()
    {
        QFETCH(bool, t57);
        QFETCH(QStringList, status);
        QFETCH(QString, relais);
        QFETCH(QStringList, after);
        // Only channels 1 up to `Kanalen` are scanned.
        Toestel[3].Kanalen = 2;
        Toestel[3].Kanaal[1].Status = status[0];
        Toestel[3].Kanaal[2].Status = status[1];
        Toestel[3].Kanaal[3].Status = "REL3"; // beyond the channel count: not looked at
        if (t57)
            AfleidenRelaisT57(3);
        else
            AfleidenRelaisStandaard(3);
        QCOMPARE(Toestel[3].Relais, relais);
        QCOMPARE(Toestel[3].Kanaal[1].Status, after[0]);
        QCOMPARE(Toestel[3].Kanaal[2].Status, after[1]);
    }

    void readingTime()
    {
        const QDateTime t(QDate(2026, 3, 1), QTime(8, 0, 0));
        Hoofdmodule::MeetTijdstip = t;
        Hoofdmodule::AantalRijen = 0;
        // With no rows yet, the requested time is returned as it is.
        QCOMPARE(BerekenTijdstip(t), t);
        Hoofdmodule::AantalRijen = 3;
        // Once rows exist, a time equal to `MeetTijdstip` is moved one second later; a later time
        // passes through unchanged.
        QCOMPARE(BerekenTijdstip(t), t.addSecs(1));
        QCOMPARE(BerekenTijdstip(t.addSecs(5)), t.addSecs(5));
        Hoofdmodule::AantalRijen = 0;
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestFrame)
#include "tst_frame.moc"
