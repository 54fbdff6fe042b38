/*
 * Builds and runs the settings dialog of one graph window. ToonGrafiekInstellingen creates a
 * single frmGrafiekInstellen, which Form_Load fills from WindowSettings::graph, then pumps events
 * until GrafiekInstellenGesloten is set or the dialog is gone. OK checks the interval and
 * value-axis fields, writes them into the graph's GraphSettings, applies the curves grid and
 * writes the settings file. OK and Cancel both end in sluitAf, which runs Form_Unload once
 * (m_ontladen) to save the chosen tab, then deletes the dialog later. m_sluitend stops the
 * interval check while closing, and openDialog keeps a second dialog from opening.
 */
#include "graph/graphsettingsdialog.h"

#include "core/conversions.h"
#include "core/services.h"
#include "core/settingsfile.h"
#include "core/shared.h"
#include "core/windowsettings.h"
#include "graph/curvesgrid.h"
#include "graph/graphsettingsrules.h"
#include "platform/chart.h"
#include "platform/pump.h"
#include "platform/registry.h"
#include "platform/updown.h"
#include "support/helpwindow.h"
#include "support/language.h"
#include "support/mainlink.h"
#include "support/messagebox.h"
#include "support/utilities.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

using namespace Hoofdmodule;

namespace {

// Weak pointer to the open dialog: it turns null by itself when the dialog is destroyed, and
// Form_Unload clears it earlier.
QPointer<frmGrafiekInstellen> openDialog;

// The registry section and key under which the last tab in use is kept from one dialog to the
// next.
const QString RegisterSectie = QStringLiteral("Graph settings");
const QString RegisterSleutel = QStringLiteral("Tab");

// Builds a number field whose arrows are limited to minimum..maximum, with a narrow edit box; name
// becomes the widget's object name and fieldName goes to the field's constructor.
NumberField *numberField(const char *name, const char *fieldName, int minimum, int maximum,
                         QWidget *parent)
{
    auto *field = new NumberField(QLatin1String(fieldName), parent);
    field->setObjectName(QLatin1String(name));
    field->arrows()->setRange(minimum, maximum);
    field->edit()->setMaximumWidth(110);
    return field;
}

QPushButton *colourButton(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(44, 22);
    return b;
}

// A colour button shows its colour as its face.
void showColour(QPushButton *button, const QColor &colour)
{
    // The colour is also kept on the button as the dynamic property "kleur".
    button->setProperty("kleur", colour);
    // The face is painted through a style sheet that uses the colour's #rrggbb name.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid "
                                         "palette(dark); }")
                              .arg(colour.name()));
}

} // namespace

qint16 ToonGrafiekInstellingen(int graph, QWidget *window, int tab)
{
    // A second request only brings the open dialog to the front and answers 2, the Cancel answer,
    // without waiting.
    if (openDialog) {
        BrengGrafiekInstellenNaarVoren();
        return 2;
    }
    // An out-of-range graph number also answers 2 and shows nothing.
    if (graph < 1 || graph > MaxGrafieken)
        return 2;
    // Stored in the shared GekozenNummer before the dialog is built.
    GekozenNummer = qint16(graph);
    auto *dialog = new frmGrafiekInstellen(graph, window);
    openDialog = dialog;
    // No widget parent: a dialog parented to the main window would be disabled with it.
    if (QWidget *main = MainLink::mainWindow()) {
        // winId() forces the native window to exist, so windowHandle() is not null and can be made
        // transient for the main window.
        dialog->winId();
        if (main->windowHandle() && dialog->windowHandle())
            dialog->windowHandle()->setTransientParent(main->windowHandle());
    }
    // A valid tab requested by the caller overrides the one that Form_Load, run inside the
    // constructor, read back from the registry.
    if (tab >= 0 && tab < dialog->SSTab->count())
        dialog->SSTab->setCurrentIndex(tab);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    QPointer<frmGrafiekInstellen> guard = dialog;
    // Runs the event loop until the dialog marks itself closed or is destroyed; the guard keeps
    // the lambda from reading a destroyed dialog.
    Pump::until([&] { return GrafiekInstellenGesloten || !guard; });
    // Cancelling here sets the answer to 2 and runs Form_Unload before Antwoord is read.
    if (guard && !GrafiekInstellenGesloten)
        guard->CmdCancel_Click(); // the program is ending
    // Returns what ZetAntwoord stored: 1 after OK and 2 after Cancel.
    return Antwoord();
}

bool GrafiekInstellenOpen() { return !openDialog.isNull(); }

void BrengGrafiekInstellenNaarVoren()
{
    if (!openDialog)
        return;
    openDialog->show();
    openDialog->raise();
    openDialog->activateWindow();
}

// Null while no dialog is open.
frmGrafiekInstellen *frmGrafiekInstellen::geopend() { return openDialog; }

// m_graph is clamped to 1..MaxGrafieken, so WindowSettings::graph is always indexed in range, even
// when the dialog is built directly.
frmGrafiekInstellen::frmGrafiekInstellen(int graph, QWidget *window)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_graph(qBound(1, graph, MaxGrafieken)), m_window(window)
{
    MainLink::ensureResources();
    setObjectName(QStringLiteral("frmGrafiekInstellen"));
    // Closing must not delete the dialog: sluitAf deletes it with deleteLater once Form_Unload has
    // run.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(QIcon(QStringLiteral(":/icons/program.png")));

    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));

    // Tab 0: name, legend, recorder and alarm limits.
    auto *algemeen = new QWidget;
    LabelGraphName = new QLabel(algemeen);
    LabelGraphName->setObjectName(QStringLiteral("LabelGraphName"));
    TextGraphName = new QLineEdit(algemeen);
    TextGraphName->setObjectName(QStringLiteral("TextGraphName"));
    CheckLegenda = new QCheckBox(algemeen);
    CheckLegenda->setObjectName(QStringLiteral("CheckLegenda"));

    FrameRecorder = new QGroupBox(algemeen);
    FrameRecorder->setObjectName(QStringLiteral("FrameRecorder"));
    CheckRecorder = new QCheckBox(FrameRecorder);
    CheckRecorder->setObjectName(QStringLiteral("CheckRecorder"));
    LabelTussentijd = new QLabel(FrameRecorder);
    LabelTussentijd->setObjectName(QStringLiteral("LabelTussentijd"));
    TextTussentijd = new QLineEdit(FrameRecorder);
    TextTussentijd->setObjectName(QStringLiteral("TextTussentijd"));
    TextTussentijd->setMaximumWidth(90);
    UpDownTussentijd = new ArrowPair(FrameRecorder);
    UpDownTussentijd->setObjectName(QStringLiteral("UpDownTussentijd"));
    // One beyond either end of 1..3600, so that a step past an end wraps around.
    UpDownTussentijd->setRange(0, 3601);
    CheckPrintGraph = new QCheckBox(FrameRecorder);
    CheckPrintGraph->setObjectName(QStringLiteral("CheckPrintGraph"));
    auto *recorder = new QGridLayout(FrameRecorder);
    recorder->addWidget(CheckRecorder, 0, 0, 1, 4);
    recorder->addWidget(LabelTussentijd, 1, 0);
    auto *interval = new QHBoxLayout;
    interval->setSpacing(1);
    interval->addWidget(TextTussentijd);
    interval->addWidget(UpDownTussentijd);
    recorder->addLayout(interval, 1, 1);
    recorder->addWidget(CheckPrintGraph, 2, 0, 1, 4);
    recorder->setColumnStretch(3, 1);

    FrameAlarm = new QGroupBox(algemeen);
    FrameAlarm->setObjectName(QStringLiteral("FrameAlarm"));
    CheckAlarmHoog = new QCheckBox(FrameAlarm);
    CheckAlarmHoog->setObjectName(QStringLiteral("CheckAlarmHoog"));
    UpDownAlarmHoog = numberField("UpDownAlarmHoog", "TextAlarmHoog", -65536, 65536, FrameAlarm);
    CommandKleurHoog = colourButton("CommandKleurHoog", FrameAlarm);
    CheckAlarmLaag = new QCheckBox(FrameAlarm);
    CheckAlarmLaag->setObjectName(QStringLiteral("CheckAlarmLaag"));
    UpDownAlarmLaag = numberField("UpDownAlarmLaag", "TextAlarmLaag", -65535, 65536, FrameAlarm);
    CommandKleurLaag = colourButton("CommandKleurLaag", FrameAlarm);
    auto *alarm = new QGridLayout(FrameAlarm);
    alarm->addWidget(CheckAlarmHoog, 0, 0);
    alarm->addWidget(UpDownAlarmHoog, 0, 1);
    alarm->addWidget(CommandKleurHoog, 0, 2);
    alarm->addWidget(CheckAlarmLaag, 1, 0);
    alarm->addWidget(UpDownAlarmLaag, 1, 1);
    alarm->addWidget(CommandKleurLaag, 1, 2);
    alarm->setColumnStretch(3, 1);

    auto *tab0 = new QGridLayout(algemeen);
    tab0->addWidget(LabelGraphName, 0, 0);
    tab0->addWidget(TextGraphName, 0, 1);
    tab0->addWidget(CheckLegenda, 1, 0, 1, 2);
    tab0->addWidget(FrameRecorder, 2, 0, 1, 2);
    tab0->addWidget(FrameAlarm, 3, 0, 1, 2);
    tab0->setColumnStretch(1, 1);
    tab0->setRowStretch(4, 1);

    // Tab 1: the time axis.
    auto *tijdas = new QWidget;
    LabelTijdsTitel = new QLabel(tijdas);
    LabelTijdsTitel->setObjectName(QStringLiteral("LabelTijdsTitel"));
    TextTijdsTitel = new QLineEdit(tijdas);
    TextTijdsTitel->setObjectName(QStringLiteral("TextTijdsTitel"));
    labelGrafiekpunten = new QLabel(tijdas);
    labelGrafiekpunten->setObjectName(QStringLiteral("labelGrafiekpunten"));
    // Graph points run from 50 to 30000; Form_Load sets the maximum again.
    UpDownGrafiekPunten =
        numberField("UpDownGrafiekPunten", "textGrafiekPunten", 50, 30000, tijdas);
    labelTijdVerdelingen = new QLabel(tijdas);
    labelTijdVerdelingen->setObjectName(QStringLiteral("labelTijdVerdelingen"));
    UpDownTijdVerdelingen =
        numberField("UpDownTijdVerdelingen", "textTijdVerdelingen", 1, 20, tijdas);
    FrameLabels = new QGroupBox(tijdas);
    FrameLabels->setObjectName(QStringLiteral("FrameLabels"));
    auto *labels = new QVBoxLayout(FrameLabels);
    // The group makes the four label options exclusive; ids 0..3 match LabelSoort and
    // GraphSettings::LabelKeuze.
    auto *labelGroup = new QButtonGroup(this);
    for (int k = 0; k < 4; ++k) {
        OptionLabels[k] = new QRadioButton(FrameLabels);
        OptionLabels[k]->setObjectName(QStringLiteral("OptionLabels%1").arg(k));
        labelGroup->addButton(OptionLabels[k], k);
        labels->addWidget(OptionLabels[k]);
    }
    auto *tab1 = new QGridLayout(tijdas);
    tab1->addWidget(LabelTijdsTitel, 0, 0);
    tab1->addWidget(TextTijdsTitel, 0, 1, 1, 2);
    tab1->addWidget(labelGrafiekpunten, 1, 0);
    tab1->addWidget(UpDownGrafiekPunten, 1, 1);
    tab1->addWidget(labelTijdVerdelingen, 2, 0);
    tab1->addWidget(UpDownTijdVerdelingen, 2, 1);
    tab1->addWidget(FrameLabels, 3, 0, 1, 2);
    tab1->setColumnStretch(2, 1);
    tab1->setRowStretch(4, 1);

    // Tab 2: the value axis.
    auto *waardeas = new QWidget;
    LabelWaardenAs = new QLabel(waardeas);
    LabelWaardenAs->setObjectName(QStringLiteral("LabelWaardenAs"));
    TextWaardenAs = new QLineEdit(waardeas);
    TextWaardenAs->setObjectName(QStringLiteral("TextWaardenAs"));
    checkAutoSchaal = new QCheckBox(waardeas);
    checkAutoSchaal->setObjectName(QStringLiteral("checkAutoSchaal"));
    labelGrafiekMax = new QLabel(waardeas);
    labelGrafiekMax->setObjectName(QStringLiteral("labelGrafiekMax"));
    UpDownGrafiekMax =
        numberField("UpDownGrafiekMax", "textGrafiekMaximum", -32768, 32767, waardeas);
    labelGrafiekMin = new QLabel(waardeas);
    labelGrafiekMin->setObjectName(QStringLiteral("labelGrafiekMin"));
    UpDownGrafiekMin =
        numberField("UpDownGrafiekMin", "textGrafiekMinimum", -32768, 32767, waardeas);
    labelWaardenVerdelingen = new QLabel(waardeas);
    labelWaardenVerdelingen->setObjectName(QStringLiteral("labelWaardenVerdelingen"));
    UpDownWaardenVerdelingen =
        numberField("UpDownWaardenVerdelingen", "textWaardenVerdelingen", 1, 20, waardeas);
    labelWaardenOnderverdelingen = new QLabel(waardeas);
    labelWaardenOnderverdelingen->setObjectName(QStringLiteral("labelWaardenOnderverdelingen"));
    UpDownWaardenOnderverdelingen = numberField(
        "UpDownWaardenOnderverdelingen", "textWaardenOnderverdelingen", 1, 20, waardeas);
    auto *tab2 = new QGridLayout(waardeas);
    tab2->addWidget(LabelWaardenAs, 0, 0);
    tab2->addWidget(TextWaardenAs, 0, 1, 1, 2);
    tab2->addWidget(checkAutoSchaal, 1, 0, 1, 3);
    tab2->addWidget(labelGrafiekMax, 2, 0);
    tab2->addWidget(UpDownGrafiekMax, 2, 1);
    tab2->addWidget(labelGrafiekMin, 3, 0);
    tab2->addWidget(UpDownGrafiekMin, 3, 1);
    tab2->addWidget(labelWaardenVerdelingen, 4, 0);
    tab2->addWidget(UpDownWaardenVerdelingen, 4, 1);
    tab2->addWidget(labelWaardenOnderverdelingen, 5, 0);
    tab2->addWidget(UpDownWaardenOnderverdelingen, 5, 1);
    tab2->setColumnStretch(2, 1);
    tab2->setRowStretch(6, 1);

    // Tab 3: the lines.
    auto *lijnen = new QWidget;
    MSHFlexCurveLijnen = new CurveLijnenGrid(lijnen);
    auto *tab3 = new QVBoxLayout(lijnen);
    tab3->addWidget(MSHFlexCurveLijnen);

    // The tab texts stay empty until LaadTekstenGrafiekInstellen fills them. Tab 3, the lines, is
    // the one Form_Load falls back to.
    SSTab->addTab(algemeen, QString());
    SSTab->addTab(tijdas, QString());
    SSTab->addTab(waardeas, QString());
    SSTab->addTab(lijnen, QString());

    CmdOK = new QPushButton(this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    // OK is the default button, so Enter in a line edit accepts the dialog.
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CommandHelp = new QPushButton(this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    buttons->addWidget(CommandHelp);
    auto *main = new QVBoxLayout(this);
    main->addWidget(SSTab);
    main->addLayout(buttons);
    // Wide enough for the curves grid to show a source description whole in each language
    // while the controllers carry the names the program gives them (model and address).
    resize(520, 440);

    connect(CmdOK, &QPushButton::clicked, this, &frmGrafiekInstellen::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmGrafiekInstellen::CmdCancel_Click);
    connect(CommandHelp, &QPushButton::clicked, this, &frmGrafiekInstellen::CommandHelp_Click);
    // clicked fires only on user action, not on Form_Load's setChecked calls, so Form_Load calls
    // the enabling methods itself.
    connect(checkAutoSchaal, &QCheckBox::clicked, this, [this] { InstellenSchaalEnables(); });
    connect(CheckRecorder, &QCheckBox::clicked, this, [this] { InstellenRecorder(); });
    connect(CheckAlarmHoog, &QCheckBox::clicked, this,
            [this] { InstellenAlarmHoogVakken(KleurHoog); });
    connect(CheckAlarmLaag, &QCheckBox::clicked, this,
            [this] { InstellenAlarmLaagVakken(KleurLaag); });
    // The chosen colour shows on the button at once; it reaches GraphSettings only on OK, and only
    // for an alarm that is checked.
    connect(CommandKleurHoog, &QPushButton::clicked, this, [this] {
        KiesKleurIndienOK(KleurHoog);
        InstellenAlarmHoogVakken(KleurHoog);
    });
    connect(CommandKleurLaag, &QPushButton::clicked, this, [this] {
        KiesKleurIndienOK(KleurLaag);
        InstellenAlarmLaagVakken(KleurLaag);
    });
    // Every keystroke updates Tussentijd and the arrows; leaving the field, an arrow press or OK
    // then shows the value that counts.
    connect(TextTussentijd, &QLineEdit::textChanged, this,
            [this] { TussentijdTekstGewijzigd(); });
    connect(TextTussentijd, &QLineEdit::editingFinished, this, [this] { TussentijdVerlaten(); });
    // aboutToStep lets a pending typed value be put into the field before the arrows step from it.
    connect(UpDownTussentijd, &ArrowPair::aboutToStep, this, [this] { TussentijdVerlaten(); });
    connect(UpDownTussentijd, &ArrowPair::valueChanged, this,
            [this](int waarde) { TussentijdSpinnerGewijzigd(waarde); });
    // Each arrow step on an alarm field narrows the other field's range, so the high limit does
    // not step below the low one.
    connect(UpDownAlarmHoog->arrows(), &ArrowPair::stepped, this,
            [this](int richting) { AlarmHoogStap(richting); });
    connect(UpDownAlarmLaag->arrows(), &ArrowPair::stepped, this,
            [this](int richting) { AlarmLaagStap(richting); });
    if (m_window)
        // The dialog belongs to its graph: when the graph goes, so does the dialog.
        connect(m_window, &QObject::destroyed, this, [this] { CmdCancel_Click(); });

    // Form_Load runs after the textChanged connection, so writing the stored interval into the
    // field also sets Tussentijd and the arrows through TussentijdTekstGewijzigd.
    Form_Load();
    // The main window stays in use while the dialog is open: the language may change under it.
    connect(&LanguageNotifier::instance(), &LanguageNotifier::languageLoaded, this, [this] {
        LaadTekstenGrafiekInstellen();
        MSHFlexCurveLijnen->LaadStrings();
    });
}

frmGrafiekInstellen::~frmGrafiekInstellen()
{
    // Form_Unload runs at most once; a dialog destroyed without OK or Cancel still saves its tab
    // and clears openDialog here.
    if (!m_ontladen)
        Form_Unload();
}

void frmGrafiekInstellen::Form_Load()
{
    const GraphSettings &g = WindowSettings::graph[size_t(m_graph)];
    // Cleared here so the pump in ToonGrafiekInstellingen waits; Form_Unload sets it again.
    GrafiekInstellenGesloten = false;
    // The mask uses the current time separator and is set before PlaatsTussentijd writes the
    // interval text.
    TextTussentijd->setInputMask(TussentijdMasker(Tijdscheidingsteken));
    UpDownGrafiekPunten->setText(QString::number(g.MaxGrafiekZichtbaar));
    UpDownGrafiekPunten->arrows()->setMaximum(30000);
    checkAutoSchaal->setChecked(g.AutomatischeSchaal);
    TextTijdsTitel->setText(g.TitelTijdsas);
    TextWaardenAs->setText(g.TitelWaardenas);
    UpDownGrafiekMax->setText(InstellingGetal(g.GrafiekMaximum));
    UpDownGrafiekMin->setText(InstellingGetal(g.GrafiekMinimum));
    UpDownWaardenVerdelingen->setText(QString::number(g.AantalWaardenVerdelingen));
    UpDownTijdVerdelingen->setText(QString::number(g.AantalTijdVerdelingen));
    UpDownWaardenOnderverdelingen->setText(QString::number(g.AantalWaardenOnderverdelingen));
    CheckAlarmHoog->setChecked(g.AlarmHoog);
    CheckAlarmLaag->setChecked(g.AlarmLaag);
    UpDownAlarmHoog->setText(InstellingGetal(g.AlarmHoogWaarde));
    UpDownAlarmLaag->setText(InstellingGetal(g.AlarmLaagWaarde));
    // Series 1 is the low-limit pen and series 2 the high-limit pen; the dialog edits copies of
    // them until OK.
    KleurLaag = g.GrafiekKleur(1);
    KleurHoog = g.GrafiekKleur(2);
    // A label style outside the four options selects none; OK then keeps it.
    if (g.LabelKeuze >= 0 && g.LabelKeuze <= 3)
        OptionLabels[g.LabelKeuze]->setChecked(true);
    CheckLegenda->setChecked(g.LegendeKeuze);
    CheckRecorder->setChecked(g.XYrecorder);
    PlaatsTussentijd(g.RecorderTussentijd);
    CheckPrintGraph->setChecked(g.AfdrukkenRecorder);
    // An empty caption shows the graph's standard title, and OK then stores that shown name as the
    // caption.
    const QString naam = g.caption.isEmpty() ? StandaardGrafiekTitel(m_graph, g.XYrecorder)
                                             : g.caption;
    TextGraphName->setText(naam);
    // The enable states follow the check boxes set above, so these calls come after those
    // setChecked calls.
    InstellenRecorder();
    LaadTekstenGrafiekInstellen();
    InstellenSchaalEnables();
    InstellenAlarmHoogVakken(KleurHoog);
    InstellenAlarmLaagVakken(KleurLaag);
    MSHFlexCurveLijnen->Vullen(m_graph, naam);
    // The tab last used is read back from the registry, with 3 as the default; a missing,
    // non-numeric or out-of-range value also falls back to 3.
    bool ok = false;
    const int tab = Registry::read(RegisterNaam, RegisterSectie, RegisterSleutel, QStringLiteral("3"))
                        .trimmed()
                        .toInt(&ok);
    SSTab->setCurrentIndex(ok && tab >= 0 && tab < SSTab->count() ? tab : 3);
}

void frmGrafiekInstellen::Form_Unload()
{
    if (m_ontladen)
        return;
    m_ontladen = true;
    // Reached once, whether the dialog closed by OK, Cancel or destruction; the tab in view at
    // that moment is what the next dialog opens on.
    Registry::write(RegisterNaam, RegisterSectie, RegisterSleutel,
                    QString::number(SSTab->currentIndex()));
    // Checked first, so a pointer to another dialog is never cleared.
    if (openDialog == this)
        openDialog = nullptr;
    // Setting this ends the pump in ToonGrafiekInstellingen.
    GrafiekInstellenGesloten = true;
}

void frmGrafiekInstellen::LaadTekstenGrafiekInstellen()
{
    const GraphSettings &g = WindowSettings::graph[size_t(m_graph)];
    // The title follows the stored caption, not the name being typed.
    setWindowTitle(g.caption.isEmpty() ? StandaardGrafiekTitel(m_graph, g.XYrecorder) : g.caption);
    SSTab->setTabText(0, Taaltekst(333));
    SSTab->setTabText(1, Taaltekst(171));
    SSTab->setTabText(2, Taaltekst(170));
    SSTab->setTabText(3, Taaltekst(332));
    const QChar colon = u':';
    labelGrafiekpunten->setText(Taaltekst(168));
    checkAutoSchaal->setText(Taaltekst(169));
    labelGrafiekMax->setText(Taaltekst(172) + colon);
    labelGrafiekMin->setText(Taaltekst(173) + colon);
    labelWaardenVerdelingen->setText(Taaltekst(174) + colon);
    labelTijdVerdelingen->setText(Taaltekst(174) + colon);
    labelWaardenOnderverdelingen->setText(Taaltekst(176) + colon);
    LabelGraphName->setText(Taaltekst(339) + colon);
    LabelWaardenAs->setText(Taaltekst(346) + colon);
    LabelTijdsTitel->setText(Taaltekst(346) + colon);
    LabelTussentijd->setText(Taaltekst(134) + colon);
    CmdOK->setText(Taaltekst(140));
    CmdCancel->setText(Taaltekst(141));
    CommandHelp->setText(Taaltekst(227));
    CheckAlarmHoog->setText(Taaltekst(221));
    CheckAlarmLaag->setText(Taaltekst(222));
    CheckRecorder->setText(Taaltekst(354));
    CheckPrintGraph->setText(Taaltekst(436));
    FrameRecorder->setTitle(VerwijderAmpersand(Taaltekst(344), QString()));
    FrameAlarm->setTitle(Taaltekst(220));
    FrameLabels->setTitle(Taaltekst(438));
    CheckLegenda->setText(Taaltekst(437));
    CommandKleurHoog->setText(QString());
    CommandKleurLaag->setText(QString());
    // Option 0 joins the texts of options 2 and 1 with '+'; options 0..3 keep the order of
    // LabelSoort.
    OptionLabels[0]->setText(Taaltekst(124) + u'+' + Taaltekst(125));
    OptionLabels[1]->setText(Taaltekst(125));
    OptionLabels[2]->setText(Taaltekst(124));
    OptionLabels[3]->setText(Taaltekst(123));
}

void frmGrafiekInstellen::InstellenRecorder()
{
    const bool aan = CheckRecorder->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{LabelTussentijd, TextTussentijd,
                                                       UpDownTussentijd, CheckPrintGraph})
        w->setEnabled(aan);
}

void frmGrafiekInstellen::InstellenSchaalEnables()
{
    // A manual scale enables the bounds and division fields. With automatic scaling they are
    // disabled, and OK leaves their stored values untouched.
    const bool handmatig = !checkAutoSchaal->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{
             UpDownGrafiekMax, UpDownGrafiekMin, UpDownWaardenVerdelingen,
             UpDownWaardenOnderverdelingen, labelGrafiekMax, labelGrafiekMin,
             labelWaardenVerdelingen, labelWaardenOnderverdelingen})
        w->setEnabled(handmatig);
}

void frmGrafiekInstellen::InstellenAlarmVakken(QCheckBox *check, NumberField *field,
                                               QPushButton *button, qint32 kleur)
{
    const bool aan = check->isChecked();
    field->setEnabled(aan);
    button->setEnabled(aan);
    // When unchecked, the button shows the palette's disabled text colour in place of the alarm
    // colour; the colour variable itself is kept.
    showColour(button, aan ? KleurNaarQColor(kleur)
                           : button->palette().color(QPalette::Disabled, QPalette::WindowText));
}

void frmGrafiekInstellen::InstellenAlarmHoogVakken(qint32 kleur)
{
    InstellenAlarmVakken(CheckAlarmHoog, UpDownAlarmHoog, CommandKleurHoog, kleur);
}

void frmGrafiekInstellen::InstellenAlarmLaagVakken(qint32 kleur)
{
    InstellenAlarmVakken(CheckAlarmLaag, UpDownAlarmLaag, CommandKleurLaag, kleur);
}

void frmGrafiekInstellen::KiesKleurIndienOK(qint32 &kleur)
{
    // The choice goes into a copy, so a cancelled colour dialog leaves kleur as it was.
    qint32 gekozen = kleur;
    if (KiesKleur(gekozen))
        kleur = gekozen;
}

void frmGrafiekInstellen::PlaatsTussentijd(qint32 TePlaatsentijd)
{
    // Intervals above 86400 seconds are shown as 86400.
    TextTussentijd->setText(TussentijdTekst(qMin<qint32>(TePlaatsentijd, 86400),
                                            Tijdscheidingsteken));
}

void frmGrafiekInstellen::TussentijdTekstGewijzigd()
{
    // BegrensTussentijd brings the parsed value into the interval range; an unchanged value stops
    // here.
    const qint32 t =
        BegrensTussentijd(LeesTussentijd(TextTussentijd->displayText(), Tijdscheidingsteken));
    if (t == Tussentijd)
        return;
    // Tussentijd is set before the arrows, so the arrows' valueChanged handler finds the value
    // already taken and does nothing more.
    Tussentijd = t;
    UpDownTussentijd->setValue(t);
    // Typing goes on undisturbed; the field shows the wrapped value once it is left.
    if (!TextTussentijd->hasFocus())
        PlaatsTussentijd(t);
}

void frmGrafiekInstellen::TussentijdVerlaten()
{
    // While the user types, a wrapped value waits until the field is left (or the arrows or OK
    // act on it); then the field shows the value that counts.
    const QString getypt = TextTussentijd->displayText();
    const QString genomen = TussentijdTekst(Tussentijd, Tijdscheidingsteken);
    // Nothing to do while closing, or when the field already shows the value taken.
    if (m_sluitend || getypt == genomen)
        return;
    PlaatsTussentijd(Tussentijd);
    // A press on Cancel takes the focus from the field before its click: Cancel drops the value
    // anyway, and a box here would swallow the click.
    if (QApplication::focusWidget() == CmdCancel)
        return;
    // A time of day wraps around the interval's range as the user knows it will; digits that are
    // no time of day give a value they could not foresee.
    if (!TussentijdIsTijdstip(getypt, Tijdscheidingsteken))
        MeldGenomenInPlaatsVan(this, Taaltekst(134), getypt, genomen, windowTitle());
}

void frmGrafiekInstellen::MeldWaardenas()
{
    // With automatic scaling the bounds are not used, so there is nothing to report.
    if (checkAutoSchaal->isChecked())
        return;
    const double maximum = LeesGetal(UpDownGrafiekMax->text());
    const double minimum = LeesGetal(UpDownGrafiekMin->text());
    // fixedValueAxisRange gives the range the chart can draw; a report follows only when either
    // end differs from the typed bound.
    const auto [onder, boven] = fixedValueAxisRange(minimum, maximum);
    if (onder == minimum && boven == maximum)
        return;
    // The bounds are kept as typed; the chart draws the axis it can.
    auto grenzen = [](double max, double min) {
        return Taaltekst(172) + u' ' + InstellingGetal(max) + QStringLiteral(", ") +
               Taaltekst(173) + u' ' + InstellingGetal(min);
    };
    MeldGenomenInPlaatsVan(this, Taaltekst(170), grenzen(maximum, minimum), grenzen(boven, onder),
                           windowTitle());
}

void frmGrafiekInstellen::TussentijdSpinnerGewijzigd(int waarde)
{
    const qint32 t = BegrensTussentijd(waarde);
    // A value that BegrensTussentijd changes is put back into the arrows and not taken here; only
    // a value already in range updates Tussentijd and the field.
    if (t != waarde) {
        UpDownTussentijd->setValue(t); // the arrows wrap with the field
        return;
    }
    if (t == Tussentijd)
        return;
    Tussentijd = t;
    PlaatsTussentijd(t);
}

void frmGrafiekInstellen::AlarmHoogStap(int richting)
{
    ArrowPair *hoog = UpDownAlarmHoog->arrows();
    // The low field's typed text is synced into its arrows first, so the comparison uses what is
    // shown.
    UpDownAlarmLaag->syncFromText();
    ArrowPair *laag = UpDownAlarmLaag->arrows();
    // Stepping the high limit down: its minimum becomes the low value, and the low maximum always
    // follows the high value. With high 10 and low 4, the high minimum becomes 4 and the low
    // maximum 10.
    if (richting < 0 && hoog->value() > laag->value())
        hoog->setMinimum(laag->value());
    laag->setMaximum(hoog->value());
}

void frmGrafiekInstellen::AlarmLaagStap(int richting)
{
    ArrowPair *laag = UpDownAlarmLaag->arrows();
    UpDownAlarmHoog->syncFromText();
    ArrowPair *hoog = UpDownAlarmHoog->arrows();
    // The mirror image of AlarmHoogStap: stepping the low limit up caps it at the high value, and
    // the high minimum always follows the low value.
    if (richting > 0 && laag->value() < hoog->value())
        laag->setMaximum(hoog->value());
    hoog->setMinimum(laag->value());
}

void frmGrafiekInstellen::CmdOK_Click()
{
    // A second OK while closing, or after unloading, is ignored.
    if (m_ontladen || m_sluitend)
        return;
    // What cannot be used as typed is told while the fields are still in view.
    QPointer<frmGrafiekInstellen> self = this;
    TussentijdVerlaten();
    if (self && !m_ontladen)
        MeldWaardenas();
    if (!self || m_ontladen)
        return; // the graph closed meanwhile
    // m_sluitend keeps TussentijdVerlaten, which the focus loss from hide() can trigger through
    // editingFinished, from acting again.
    m_sluitend = true;
    hide();
    GraphSettings &g = WindowSettings::graph[size_t(m_graph)];
    g.AutomatischeSchaal = checkAutoSchaal->isChecked();
    // Automatic scaling leaves the stored bounds and divisions as they were.
    if (!g.AutomatischeSchaal) {
        g.GrafiekMaximum = LeesGetal(UpDownGrafiekMax->text());
        g.GrafiekMinimum = LeesGetal(UpDownGrafiekMin->text());
        g.AantalWaardenVerdelingen = BegrensVerdelingen(UpDownWaardenVerdelingen->text());
        g.AantalWaardenOnderverdelingen = BegrensVerdelingen(UpDownWaardenOnderverdelingen->text());
    }
    g.AlarmHoog = CheckAlarmHoog->isChecked();
    // The value and colour of an unchecked alarm stay as stored.
    if (g.AlarmHoog) {
        g.AlarmHoogWaarde = TekstNaarDouble(UpDownAlarmHoog->text());
        g.ZetDiagramKleur(2, KleurHoog);
    }
    g.AlarmLaag = CheckAlarmLaag->isChecked();
    if (g.AlarmLaag) {
        g.AlarmLaagWaarde = TekstNaarDouble(UpDownAlarmLaag->text());
        g.ZetDiagramKleur(1, KleurLaag);
    }
    g.MaxGrafiekZichtbaar = BegrensGrafiekPunten(UpDownGrafiekPunten->text());
    g.AantalTijdVerdelingen = BegrensVerdelingen(UpDownTijdVerdelingen->text());
    MSHFlexCurveLijnen->Toepassen();
    // With no option checked, LabelKeuze keeps its stored value, such as one outside 0..3 read
    // from the file.
    for (int k = 0; k < 4; ++k)
        if (OptionLabels[k]->isChecked()) {
            g.LabelKeuze = qint16(k);
            break;
        }
    g.TitelTijdsas = trimBlanks(TextTijdsTitel->text());
    g.TitelWaardenas = trimBlanks(TextWaardenAs->text());
    g.LegendeKeuze = CheckLegenda->isChecked();
    g.XYrecorder = CheckRecorder->isChecked();
    // Read from the field text again with the same parse and bounds as TussentijdTekstGewijzigd,
    // instead of taking Tussentijd.
    g.RecorderTussentijd =
        BegrensTussentijd(LeesTussentijd(TextTussentijd->displayText(), Tijdscheidingsteken));
    g.AfdrukkenRecorder = CheckPrintGraph->isChecked();
    g.caption = trimBlanks(TextGraphName->text());
    // The answer is set before the settings file is written and before Form_Unload ends the
    // caller's wait.
    ZetAntwoord(1);
    SchrijfInstellingen(InstellingenBestandsnaam);
    sluitAf();
}

// Cancel leaves WindowSettings untouched; only the chosen tab is saved, by Form_Unload.
void frmGrafiekInstellen::CmdCancel_Click()
{
    if (m_ontladen)
        return;
    m_sluitend = true;
    hide();
    ZetAntwoord(2);
    sluitAf();
}

void frmGrafiekInstellen::sluitAf()
{
    Form_Unload();
    // The line-source dialog (when the graph closes under it) waits inside the curves grid: the
    // dialog goes once that wait has ended.
    if (MSHFlexCurveLijnen->BronOpen()) {
        // deleteLater is tied to bronGesloten, so the dialog outlives the source dialog's wait;
        // SluitBron then asks that dialog to close.
        connect(MSHFlexCurveLijnen, &CurveLijnenGrid::bronGesloten, this, &QObject::deleteLater);
        MSHFlexCurveLijnen->SluitBron();
        return;
    }
    deleteLater();
}

void frmGrafiekInstellen::CommandHelp_Click()
{
    ToonHelp(HelpCommando() + QStringLiteral("::/graph_settings.htm"));
}

// Escape takes the same path as Cancel, so QDialog's own reject never runs.
void frmGrafiekInstellen::reject() { CmdCancel_Click(); }

void frmGrafiekInstellen::closeEvent(QCloseEvent *event)
{
    // A close before unloading is turned into Cancel; the event is ignored, so sluitAf hides the
    // dialog and deletes it later.
    if (!m_ontladen) {
        event->ignore();
        CmdCancel_Click();
        return;
    }
    // After unloading the close goes on normally; WA_DeleteOnClose is off, so closing does not
    // delete the dialog.
    QDialog::closeEvent(event);
}
