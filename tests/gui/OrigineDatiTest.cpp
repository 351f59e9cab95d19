// "Origine dati": a group synchronised into the tests' private server feeds
// the main window (its hotels, its seasons, a Type 1 report the same as the
// folder's); a connection with a password is refused and never kept; a
// server that cannot be read is said once and the folder serves instead.

#include "gui/dialogs/OrigineDati.h"

#include "GuiTestSupport.h"
#include "gui/desk/DataOrigin.h"
#include "gui/desk/KV7DeskTop.h"
#include "store/StoreAddress.h"
#include "support/PrivatePostgres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace presenze;
namespace fs = std::filesystem;

class OrigineDatiTest : public QObject {
    Q_OBJECT

private:
    test::TemporarySettings m_settings;
    test::PrivatePostgres m_server;
    std::string m_serverProblem;
    test::TempDir m_data;    // the group's folder, synchronised as "catena"
    test::TempDir m_station; // a station whose folder has other hotels
    FixedClock m_clock = test::fixedClock();

    void requireServer()
    {
        if (m_serverProblem.empty())
            return;
        if (!test::PrivatePostgres::programs())
            QSKIP(qPrintable("PostgreSQL is not installed: " +
                             QString::fromStdString(m_serverProblem)));
        QFAIL(m_serverProblem.c_str());
    }

    static QStringList hotelCaptions(const KV7DeskTop& w)
    {
        QStringList captions;
        for (const std::int64_t number : w.hotelNumbers())
            captions << w.ChkHtl(static_cast<int>(number))->text();
        return captions;
    }

    // The season listing the "Stagione" menu asks with.
    static std::string seasonPrompt(KV7DeskTop& w, test::ScriptedPrompts& prompts)
    {
        prompts.prompts.clear();
        w.menu_Click();
        return prompts.prompts.empty() ? std::string() : prompts.prompts.front().first;
    }

    // A Type 1 report of February 2024 printed by the window: the report file.
    static std::string printType1(KV7DeskTop& w, const fs::path& folder)
    {
        w.setReportViewer([](QWidget*, const fs::path&) {});
        w.Text1(0)->setText(QStringLiteral("02"));
        w.Text1(2)->setText(QStringLiteral("2024"));
        w.Text1(3)->setText(QStringLiteral("02"));
        w.Text1(4)->setText(QStringLiteral("2024"));
        QSignalSpy finished(&w, &KV7DeskTop::printRequestFinished);
        w.Tasto_Click(0);
        if (w.isBusy() && !finished.wait(60000))
            return {};
        return test::readFile(folder / "fd7");
    }

private slots:
    void initTestCase()
    {
        qputenv("PCLocal", "7");
        // No password file of the machine.
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
        m_serverProblem = m_server.start();
        test::copyFixture("hotel", m_data.path());
        test::writeRegistry(m_station.path(), 2);
        if (m_serverProblem.empty()) {
            const auto synced =
                test::runProgram("presenze-cli", {"sync", "--to", m_server.conninfo(), "--group",
                                                  "catena", "--data-dir", m_data.path().string(),
                                                  "--now", "08/12/2026 14:00"});
            if (synced.status != 0)
                m_serverProblem = "sync: " + synced.err;
        }
    }

    void theChosenGroupFeedsTheWindow()
    {
        requireServer();
        test::ScriptedPrompts prompts;
        DataOrigin().save();
        KV7DeskTop folder(DataFolder(m_data.path()), m_clock, &prompts);
        const QStringList folderHotels = hotelCaptions(folder);
        const std::string folderSeasons = seasonPrompt(folder, prompts);
        const std::string folderReport = printType1(folder, m_data.path());
        QVERIFY(!folderHotels.isEmpty());
        QVERIFY(!folderReport.empty());

        // The group is chosen among those the server holds.
        OrigineDati dialog(DataOrigin(), prompts);
        dialog.serverChoice()->setChecked(true);
        dialog.conninfoField()->setText(QString::fromStdString(m_server.conninfo()));
        QSignalSpy read(&dialog, &OrigineDati::groupsRead);
        dialog.refreshButton()->click();
        QVERIFY(read.wait(20000));
        QCOMPARE(dialog.groupChoice()->count(), 1);
        QCOMPARE(dialog.groupChoice()->currentText(), QStringLiteral("catena"));
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        dialog.origin().save();
        QCOMPARE(DataOrigin::load(), DataOrigin::server(m_server.conninfo(), "catena"));

        KV7DeskTop station(DataFolder(m_station.path()), m_clock, &prompts);
        QVERIFY(station.dataOrigin().isServer());
        QCOMPARE(hotelCaptions(station), folderHotels);
        QCOMPARE(seasonPrompt(station, prompts), folderSeasons);
        QCOMPARE(printType1(station, m_station.path()), folderReport);
        QVERIFY2(prompts.warnings.empty(),
                 prompts.warnings.empty() ? "" : prompts.warnings.front().c_str());
    }

    void aConnectionWithAPasswordIsRefusedAndNeverKept()
    {
        const char* refused[] = {"host=db.example dbname=presenze password=segreta",
                                 "postgresql://utente:segreta@db.example/presenze"};
        for (const char* conninfo : refused) {
            DataOrigin().save();
            test::ScriptedPrompts prompts;
            OrigineDati dialog(DataOrigin(), prompts);
            dialog.serverChoice()->setChecked(true);
            dialog.conninfoField()->setText(QString::fromLatin1(conninfo));
            dialog.groupChoice()->addItem(QStringLiteral("catena"));
            dialog.refreshButton()->click();
            QVERIFY(!dialog.isReading());
            dialog.okButton()->click();
            QVERIFY(dialog.result() != QDialog::Accepted);
            QCOMPARE(prompts.warnings.size(), std::size_t(1));
            QVERIFY2(test::contains(prompts.warnings, "password"), prompts.warnings.at(0).c_str());
            dialog.origin().save();
            QCOMPARE(DataOrigin::load(), DataOrigin());
            const QSettings settings(QStringLiteral("presenze"), QStringLiteral("presenze"));
            for (const QString& key : settings.allKeys())
                QVERIFY2(!settings.value(key).toString().contains(QStringLiteral("segreta")),
                         qPrintable(key));
        }
    }

    void aServerThatCannotBeReadLeavesTheFolderForTheRun()
    {
        struct Case {
            std::string conninfo;
            const char* group;
            bool needsServer;
        };
        const Case cases[] = {
            {"host=" + (m_station.path() / "nessun-server").string() + " dbname=presenze", "catena",
             false},
            {m_server.conninfo(), "assente", true},
        };
        DataOrigin().save();
        test::ScriptedPrompts folderPrompts;
        const QStringList folderHotels =
            hotelCaptions(KV7DeskTop(DataFolder(m_data.path()), m_clock, &folderPrompts));
        for (const Case& c : cases) {
            if (c.needsServer && !m_serverProblem.empty())
                continue;
            const DataOrigin kept = DataOrigin::server(c.conninfo, c.group);
            kept.save();
            test::ScriptedPrompts prompts;
            KV7DeskTop w(DataFolder(m_data.path()), m_clock, &prompts);
            QCOMPARE(prompts.warnings.size(), std::size_t(1));
            QVERIFY2(test::contains(prompts.warnings, c.group), prompts.warnings.at(0).c_str());
            QVERIFY2(
                test::contains(prompts.warnings, cp1252ToUtf8(storeAddress(c.conninfo).server)),
                prompts.warnings.at(0).c_str());
            // The folder's hotels, and the choice kept for the next start.
            QVERIFY(!w.dataOrigin().isServer());
            QCOMPARE(hotelCaptions(w), folderHotels);
            QCOMPARE(DataOrigin::load(), kept);
        }
    }
};

QTEST_MAIN(OrigineDatiTest)
#include "OrigineDatiTest.moc"
