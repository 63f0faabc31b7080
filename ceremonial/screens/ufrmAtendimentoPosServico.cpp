/*
 * Conducts the scripted follow-up call made after a service order: it shows the script with names
 * and dates filled in, collects five yes/no answers and a grade, and saves them with the call's
 * status. FormShow loads the order first, then either starts or resumes the call or reopens a
 * finished one, for viewing or, with Alterando, for editing. The finish writes status, answers and
 * subject in one transaction. When the answers amount to a complaint, its type is set on a
 * concluded call, optionally e-mailing a PDF report. The flag finalizado ties the paths together:
 * while it is false, closing the form pauses the call in the database.
 */
#include "ceremonial/screens/ufrmAtendimentoPosServico.h"

#include "ceremonial/Public.h"
#include "ceremonial/screens/ufrmRejeicaoReagendarPosOS.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/ReportScreen.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/net/Mailer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "service_orders/Public.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// Sets the complaint type of a concluded call in its read-only view.
constexpr qint64 kDireitoTipoReclamacao = 103027010;

// The initialiser runs during static initialisation, so the right is registered without the screen
// having been created. Session objects such as Local must not be used in here, since nothing
// guarantees that they exist yet.
const bool registeredDireitos = [] {
    exq::direitos::RegistraOperacao(kDireitoTipoReclamacao,
                                    QStringLiteral("Atendimento Pós-Serviço: Tipo de Reclamação e E-mail"));
    return true;
}();

// A step of the finish that failed: its message, shown once the transaction is rolled back.
struct FalhaDoPassoPosOS {
    QString mensagem;
};

// One shared connection for the whole screen. A transaction opened in btnFinalizarClick covers the
// procedures run by GravaAtendimento, GravaRespostas and the others because they all take their
// connection from here; a step run on another connection would not be undone with them.
exq::db::Connection& BancoPosOS()
{
    return DM->ADOConnection1;
}

// Runs one procedure of the finish: Retorno -1 or an error fails the step with its message.
void ExecutaPassoPosOS(exq::db::StoredProc& sp, const QString& mensagem)
{
    // Database errors are turned into FalhaDoPassoPosOS, so the callers' first catch shows the
    // name of the step that failed followed by the database's text on the next line. Their DbError
    // catch is left for errors outside these steps, such as the commit.
    try {
        sp.ExecProc();
    } catch (const exq::db::DbError& e) {
        throw FalhaDoPassoPosOS{mensagem + QLatin1Char('\n') + e.text()};
    }
    // A procedure can refuse without raising an error. Without this check its -1 would go
    // unnoticed and the remaining steps would be committed on top of a step that did nothing.
    if (sp.Retorno() == -1)
        throw FalhaDoPassoPosOS{mensagem};
}

QLabel* RotuloPosOS(const QString& texto, QWidget* pai, bool negrito = false)
{
    auto* rotulo = new QLabel(texto, pai);
    if (negrito) {
        QFont fonte = rotulo->font();
        fonte.setBold(true);
        rotulo->setFont(fonte);
    }
    return rotulo;
}

// The values 1 and 0 are relied on elsewhere: GravaRespostas saves an answer as true when it
// equals 1, CarregaRespostas sets 1 or 0 back, and VerificaReclamacao takes 0 as "Não".
const exq::RadioGroup::Itens kSimNaoPosOS{{QStringLiteral("Sim"), 1}, {QStringLiteral("Não"), 0}};

} // namespace

// Builds the script top to bottom inside one scroll area. Nothing is read from the database here;
// the labels that depend on the order stay empty until MontaDadosCliente fills them, so the
// order's id can be set after construction and before the form is shown.
TfrmAtendimentoPosServico::TfrmAtendimentoPosServico(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmAtendimentoPosServico"));
    setWindowTitle(QStringLiteral("Atendimento Pós-Serviço"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* principal = new QVBoxLayout(this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidgetResizable(true);
    principal->addWidget(ScrollBox1);
    auto* roteiro = new QWidget(ScrollBox1);
    auto* coluna = new QVBoxLayout(roteiro);
    ScrollBox1->setWidget(roteiro);

    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(RotuloPosOS(QStringLiteral("Telemarketing"), roteiro, true));
    cabecalho->addWidget(RotuloPosOS(QStringLiteral("Orvelp"), roteiro, true));
    cabecalho->addStretch();
    lblTelefone = RotuloPosOS(QStringLiteral("Telefone Solicitante:"), roteiro);
    lblTelefone->setObjectName(QStringLiteral("lblTelefone"));
    lblTelefoneSolicitante = RotuloPosOS(QString(), roteiro, true);
    lblTelefoneSolicitante->setObjectName(QStringLiteral("lblTelefoneSolicitante"));
    // A QLabel has no double-click signal, so both labels are watched through eventFilter, which
    // copies the number.
    for (QLabel* rotulo : {lblTelefone, lblTelefoneSolicitante}) {
        rotulo->setToolTip(QStringLiteral("Clique-duplo para copiar o número do telefone."));
        rotulo->installEventFilter(this);
    }
    cabecalho->addWidget(lblTelefone);
    cabecalho->addWidget(lblTelefoneSolicitante);
    coluna->addLayout(cabecalho);

    // Builds one question row and hands the new group and memo back through the two pointer
    // references, so each call fills a pair of members. The group starts at 1 ("Sim"), the same
    // default CarregaRespostas uses for a question without a saved row.
    const auto pergunta = [&](const QString& nomeGrupo, const QString& tituloGrupo, const QString& nomeMemo,
                              exq::RadioGroup*& grupo, QPlainTextEdit*& memo) {
        auto* linha = new QHBoxLayout;
        grupo = new exq::RadioGroup(tituloGrupo, kSimNaoPosOS, roteiro);
        grupo->setObjectName(nomeGrupo);
        grupo->setValor(1);
        linha->addWidget(grupo);
        auto* observacao = new QVBoxLayout;
        observacao->addWidget(RotuloPosOS(QStringLiteral("Observação"), roteiro));
        memo = new QPlainTextEdit(roteiro);
        memo->setObjectName(nomeMemo);
        memo->setFixedHeight(48);
        observacao->addWidget(memo);
        linha->addLayout(observacao, 1);
        coluna->addLayout(linha);
    };

    coluna->addWidget(RotuloPosOS(QStringLiteral("1. Passo: Apresentação"), roteiro, true));
    coluna->addWidget(RotuloPosOS(QStringLiteral("Operador(a):"), roteiro, true));
    lblApresentacao = RotuloPosOS(QString(), roteiro);
    lblApresentacao->setObjectName(QStringLiteral("lblApresentacao"));
    coluna->addWidget(lblApresentacao);
    pergunta(QStringLiteral("rgNome"), QStringLiteral(" Nome Confere? "), QStringLiteral("dsObservacaoNome"), rgNome,
             dsObservacaoNome);

    coluna->addWidget(RotuloPosOS(QStringLiteral("2. Passo: Desenvolvimento do Diálogo"), roteiro, true));
    coluna->addWidget(RotuloPosOS(QStringLiteral("Operador(a):"), roteiro, true));
    coluna->addWidget(RotuloPosOS(QStringLiteral("Tudo bem com o(a) senhor(a)?"), roteiro));
    coluna->addWidget(RotuloPosOS(QStringLiteral("- Aguarde o cliente responder -"), roteiro));
    coluna->addWidget(RotuloPosOS(QStringLiteral("Operador(a):"), roteiro, true));
    lblDialogo = RotuloPosOS(QString(), roteiro);
    lblDialogo->setObjectName(QStringLiteral("lblDialogo"));
    coluna->addWidget(lblDialogo);
    coluna->addWidget(RotuloPosOS(QStringLiteral("- Aguarde o cliente responder -"), roteiro));
    coluna->addWidget(RotuloPosOS(QStringLiteral("[SIM - Continuar]"), roteiro));
    coluna->addWidget(RotuloPosOS(QStringLiteral("[NÃO - Reagendar]"), roteiro));

    coluna->addWidget(RotuloPosOS(QStringLiteral("3. Passo: Perguntas"), roteiro, true));
    coluna->addWidget(
        RotuloPosOS(QStringLiteral("A - Senhor(a), em relação ao atendimento dos nossos colaboradores, o(a) "
                                   "senhor(a) está satisfeito(a) \nda forma que foi atendido(a)?"),
                    roteiro));
    pergunta(QStringLiteral("rgAtendimento"), QStringLiteral("Satisfeito"), QStringLiteral("dsObservacaoAtendimento"),
             rgAtendimento, dsObservacaoAtendimento);
    coluna->addWidget(RotuloPosOS(
        QStringLiteral("B - Em relação ao tempo de atendimento, o(a) senhor(a) está satisfeito(a)?"), roteiro));
    pergunta(QStringLiteral("rgTempo"), QStringLiteral("Satisfeito"), QStringLiteral("dsObservacaoTempo"), rgTempo,
             dsObservacaoTempo);
    coluna->addWidget(
        RotuloPosOS(QStringLiteral("C - Senhor(a), em relação ao Serviço executado e a assistência prestada "
                                   "durante o velório,\no(a) senhor(a) está satisfeito(a)?"),
                    roteiro));
    pergunta(QStringLiteral("rgAssistencia"), QStringLiteral("Satisfeito"), QStringLiteral("dsObservacaoAssistencia"),
             rgAssistencia, dsObservacaoAssistencia);
    coluna->addWidget(RotuloPosOS(QStringLiteral("D - O(a) senhor(a) consegueria citar algo em que devemos melhorar no "
                                                 "nosso serviço e assistência?"),
                                  roteiro));
    pergunta(QStringLiteral("rgMelhorar"), QStringLiteral("Melhorar"), QStringLiteral("dsObservacaoMelhorar"),
             rgMelhorar, dsObservacaoMelhorar);
    coluna->addWidget(
        RotuloPosOS(QStringLiteral("E - Senhor(a), para finalizar, em uma escala de 0 a 10, qual a nota que "
                                   "o(a) senhor(a) atribui à qualidade do \nnosso serviço?"),
                    roteiro));
    auto* notas = new QHBoxLayout;
    // Panels are appended in grade order, so an index in Paineis is the grade itself: MarcaNota,
    // Panel0Click and eventFilter all depend on that. Another widget put into this list would
    // shift the grades.
    for (int n = 0; n <= 10; ++n) {
        auto* painel = new QLabel(QString::number(n), roteiro);
        painel->setObjectName(QStringLiteral("Panel%1").arg(n));
        painel->setAlignment(Qt::AlignCenter);
        painel->setFixedSize(32, 32);
        // A label does not paint its own background by default; without this the Window colour
        // that MarcaNota sets would not show.
        painel->setAutoFillBackground(true);
        painel->installEventFilter(this);
        Paineis << painel;
        notas->addWidget(painel);
    }
    chkSemNota = new QCheckBox(QStringLiteral("Sem Nota"), roteiro);
    chkSemNota->setObjectName(QStringLiteral("chkSemNota"));
    // Connected to clicked and not to toggled, so the setChecked calls in CarregaRespostas and
    // Panel0Click do not run this handler. Otherwise unticking the box from code would erase a
    // grade that is being set.
    connect(chkSemNota, &QCheckBox::clicked, this, [this] { chkSemNotaClick(); });
    notas->addWidget(chkSemNota);
    notas->addWidget(RotuloPosOS(QStringLiteral("NOTA:"), roteiro, true));
    lblVlNota = RotuloPosOS(kCliqueNaNota, roteiro, true);
    lblVlNota->setObjectName(QStringLiteral("lblVlNota"));
    notas->addWidget(lblVlNota);
    notas->addStretch();
    coluna->addLayout(notas);
    coluna->addWidget(RotuloPosOS(QStringLiteral("Observação sobre a nota"), roteiro));
    dsObservacaoNota = new QPlainTextEdit(roteiro);
    dsObservacaoNota->setObjectName(QStringLiteral("dsObservacaoNota"));
    dsObservacaoNota->setFixedHeight(48);
    // Stays disabled until a grade or "Sem Nota" is chosen, because without either of them
    // GravaRespostas saves no row for question 6 and the text would have nowhere to go.
    dsObservacaoNota->setEnabled(false);
    coluna->addWidget(dsObservacaoNota);

    coluna->addWidget(RotuloPosOS(QStringLiteral("4. Despedida"), roteiro, true));
    coluna->addWidget(
        RotuloPosOS(QStringLiteral("Senhor(a), a empresa Lumivela se coloca à disposição do(a) senhor(a), "
                                   "para o que for necessário,"),
                    roteiro));
    coluna->addWidget(RotuloPosOS(QStringLiteral("agradecemos pela sua atenção. Tenha um bom dia."), roteiro));

    auto* rodape = new QGridLayout;
    rodape->addWidget(RotuloPosOS(QStringLiteral("Status"), roteiro, true), 0, 0);
    cbbStatus = new QComboBox(roteiro);
    cbbStatus->setObjectName(QStringLiteral("cbbStatus"));
    rodape->addWidget(cbbStatus, 0, 1);
    btnFinalizar = new QPushButton(QStringLiteral("&Finalizar"), roteiro);
    btnFinalizar->setObjectName(QStringLiteral("btnFinalizar"));
    // A push button inside a dialog may otherwise be pressed by Enter from another field, which
    // here would try to finish the call.
    btnFinalizar->setAutoDefault(false);
    connect(btnFinalizar, &QPushButton::clicked, this, [this] { btnFinalizarClick(); });
    rodape->addWidget(btnFinalizar, 0, 2);
    lblTipoReclamacao = RotuloPosOS(QStringLiteral("Tipo de Reclamação"), roteiro, true);
    lblTipoReclamacao->setObjectName(QStringLiteral("lblTipoReclamacao"));
    rodape->addWidget(lblTipoReclamacao, 1, 0);
    cbbTipoReclamacao = new QComboBox(roteiro);
    cbbTipoReclamacao->setObjectName(QStringLiteral("cbbTipoReclamacao"));
    rodape->addWidget(cbbTipoReclamacao, 1, 1);
    btnSalvarTipo = new QPushButton(QStringLiteral("&Salva e Envia Email"), roteiro);
    btnSalvarTipo->setObjectName(QStringLiteral("btnSalvarTipo"));
    btnSalvarTipo->setAutoDefault(false);
    exq::direitos::SetTag(btnSalvarTipo, kDireitoTipoReclamacao);
    rodape->addWidget(btnSalvarTipo, 1, 2);
    btnSalvarSemEnvio = new QPushButton(QStringLiteral("&Somente Salvar"), roteiro);
    btnSalvarSemEnvio->setObjectName(QStringLiteral("btnSalvarSemEnvio"));
    btnSalvarSemEnvio->setAutoDefault(false);
    connect(btnSalvarSemEnvio, &QPushButton::clicked, this, [this] { btnSalvarSemEnvioClick(); });
    connect(btnSalvarTipo, &QPushButton::clicked, this, [this] { btnSalvarTipoClick(); });
    rodape->addWidget(btnSalvarSemEnvio, 1, 3);
    coluna->addLayout(rodape);
    // Hidden at first because the saved status is not known yet. FormShow shows these four when
    // the call is already concluded.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblTipoReclamacao, cbbTipoReclamacao, btnSalvarTipo, btnSalvarSemEnvio})
        w->setVisible(false);
    // Paints the panels for the first time and puts the prompt in the grade label. It has to come
    // after the panels and lblVlNota are created.
    MarcaNota(std::nullopt);
    resize(820, 640);
}

// The position in this list plus one is the question number in the database: rgNome is 1 and
// rgMelhorar is 5, as in the report's CASE on idPerguntaPosOS. Both loading and saving count this
// way, so reordering the list would attach saved answers to the wrong questions. Question 6, the
// grade, is handled apart.
QList<TfrmAtendimentoPosServico::Resposta> TfrmAtendimentoPosServico::respostas() const
{
    return {{rgNome, dsObservacaoNome},
            {rgAtendimento, dsObservacaoAtendimento},
            {rgTempo, dsObservacaoTempo},
            {rgAssistencia, dsObservacaoAssistencia},
            {rgMelhorar, dsObservacaoMelhorar}};
}

// Shortens the operator's full name for the greeting. For "Maria Souza Lima" the spaces are at 5
// and 11, so the second word is the 11 - 5 - 1 = 5 characters from position 6, giving "Maria
// Souza". A name of one word is returned whole, and spaces around the name are dropped first.
QString TfrmAtendimentoPosServico::NomeOperador(const QString& nome)
{
    const QString limpo = nome.trimmed();
    const qsizetype primeiro = limpo.indexOf(QLatin1Char(' '));
    if (primeiro < 0)
        return limpo;
    const qsizetype segundo = limpo.indexOf(QLatin1Char(' '), primeiro + 1);
    const QString segundaPalavra = segundo < 0 ? QString() : limpo.mid(primeiro + 1, segundo - primeiro - 1);
    return limpo.left(primeiro) + QLatin1Char(' ') + segundaPalavra;
}

// Order matters here: MontaDadosCliente supplies the saved status and type, then the two combos
// are filled, and only then can CarregaRespostas select those values in them. The e-mail settings
// come last because they need the branch read with the order.
void TfrmAtendimentoPosServico::FormShow()
{
    TfrmSimples::FormShow();
    ScrollBox1->verticalScrollBar()->setValue(0);
    // No such order, so there is nothing to pause. Setting finalizado first keeps FormClose from
    // writing a pause for it.
    if (!MontaDadosCliente()) {
        finalizado = true;
        FechaDepois();
        return;
    }
    MontaStatus();
    MontaTipoReclamacao();
    const bool concluido = statusSalvo_ == exq::ceremonial::kPosOSConcluido;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblTipoReclamacao, cbbTipoReclamacao, btnSalvarTipo, btnSalvarSemEnvio})
        w->setVisible(concluido);
    // A concluded or finished call starts with the flag set, so closing it, even in edit mode,
    // does not pass through PausaAtendimento and cannot overwrite its status with a pause.
    finalizado = statusSalvo_ == exq::ceremonial::kPosOSConcluido || statusSalvo_ == exq::ceremonial::kPosOSFinalizado;
    // Taken from the database server, not from this workstation's clock. It is the value sent as
    // the start time by the resume, the pause and the finish.
    dtIniciado = Local->DataServidor();
    if (finalizado) {
        // The answers first: whether the call makes a complaint is read from them.
        CarregaRespostas();
        VerificaReclamacao();
        if (!Alterando) {
            btnFinalizar->setEnabled(false);
            BloqueiaEdicao();
        }
    } else {
        IniciaAtendimento();
    }
    EnviaRespostasEmail = false;
    CarregaConfiguracaoEmail();
}

// Reads the order with its call, people and branch, and fills the script's labels. The fields set
// here are used much later: Cliente goes into the extra note and the PDF's name, idFilial into the
// search for the manager's address, statusSalvo_ into the choice between starting and reopening.
bool TfrmAtendimentoPosServico::MontaDadosCliente()
{
    // All joins are outer joins, so an order with no call, applicant or branch still returns a
    // row, with 0 standing for a missing status or subject. An empty result therefore means that
    // the order itself does not exist.
    const QString sql = QStringLiteral(
        "SELECT OS.idOS, PO.idPosOS, fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS, OS.cdOS, OS.idFilialCadastro,"
        " S.nmPessoa AS nmCliente, F.nmPessoa AS nmFalecido, PO.dtFinalizado, COALESCE(PO.idTipoAssunto, 0) AS "
        "idTipoAssunto,"
        " COALESCE(PO.flAtendimento, 0) AS flAtendimento, COALESCE(PO.idPosOSStatus, 0) AS idPosOSStatus,"
        " ST.nmStatus, FI.idFilialAdministrativa, COALESCE(S.cdTelefones, '') AS cdTelefoneSolicitante "
        "FROM funOS OS "
        "LEFT JOIN tbgFilial FI ON FI.idFilial = OS.idFilialCadastro "
        "LEFT JOIN tbgPessoa S ON S.idPessoa = OS.idPessoaSolicitante "
        "LEFT JOIN tbgPessoa F ON F.idPessoa = OS.idPessoaFalecida "
        "LEFT JOIN funPosOS PO ON PO.idOS = OS.idOS "
        "LEFT JOIN funPOSOSStatus ST ON ST.idPosOSStatus = PO.idPosOSStatus "
        "WHERE OS.idOS = :os");
    const exq::db::SqlParams params{{":os", idOS}};
    Local->SalvaTextoSQL(sql, QStringLiteral("PosServicoOS_DadosCliente.SQL"), QString(), params);
    exq::db::Query q(BancoPosOS(), sql, params);
    if (!q.next())
        return false;
    telefones_ = q.value(QStringLiteral("cdTelefoneSolicitante")).toString().trimmed();
    lblTelefoneSolicitante->setText(telefones_);
    Cliente = q.value(QStringLiteral("nmCliente")).toString().trimmed();
    falecido_ = q.value(QStringLiteral("nmFalecido")).toString().trimmed();
    dtOSTexto_ = q.value(QStringLiteral("dtOS")).toString();
    idFilial = q.value(QStringLiteral("idFilialCadastro")).toInt();
    idFilialAdministrativa = q.value(QStringLiteral("idFilialAdministrativa")).toInt();
    statusSalvo_ = q.value(QStringLiteral("idPosOSStatus")).toInt();
    // The order's one call, whatever row the opener knew.
    if (const int chamada = q.value(QStringLiteral("idPosOS")).toInt(); chamada > 0)
        idPosOS = chamada;
    idTipoReclamacao = q.value(QStringLiteral("idTipoAssunto")).toInt();
    // Takes its text by value and replaces the markers in that copy. A missing name or date
    // becomes an empty string, so the marker itself does not remain in the script the operator
    // reads aloud.
    const auto preenche = [this](QString texto) {
        texto.replace(QStringLiteral("$Operador$"), NomeOperador(Local->Nome), Qt::CaseInsensitive);
        texto.replace(QStringLiteral("$Cliente$"), Cliente, Qt::CaseInsensitive);
        texto.replace(QStringLiteral("$DataOS$"), dtOSTexto_, Qt::CaseInsensitive);
        texto.replace(QStringLiteral("$Falecido$"), falecido_, Qt::CaseInsensitive);
        return texto;
    };
    lblApresentacao->setText(preenche(QStringLiteral("Olá, meu nome é $Operador$, sou da Orvelp.\n"
                                                     "É o(a) senhor(a) $Cliente$ que está falando?")));
    lblDialogo->setText(preenche(
        QStringLiteral("Que bom! Senhor(a) o motivo da minha ligação, é por conta do atendimento que prestamos \n"
                       "no dia $DataOS$, para o(a) senhor(a) $Falecido$. \n"
                       "Gostaríamos de receber um retorno sobre a qualidade do nosso atendimento, \n"
                       "para que possamos melhorar cada vez mais. O(a) senhor(a) pode falar agora?")));
    return true;
}

// Must run before CarregaRespostas, which looks up the saved status among these entries. The
// callers treat a key of 0 or less as "nothing chosen".
void TfrmAtendimentoPosServico::MontaStatus()
{
    Local->MontaCbb(QStringLiteral("-- SELECIONE UM STATUS --"), QStringLiteral("idPosOSStatus"),
                    QStringLiteral("nmStatus"), cbbStatus,
                    QStringLiteral("SELECT idPosOSStatus, nmStatus FROM funPOSOSStatus ORDER BY idPosOSStatus"));
}

void TfrmAtendimentoPosServico::MontaTipoReclamacao()
{
    Local->MontaCbb(QStringLiteral("-- SELECIONE UM TIPO DE RECLAMAÇÃO --"), QStringLiteral("idTipoAssunto"),
                    QStringLiteral("nmTipoAssunto"), cbbTipoReclamacao,
                    QStringLiteral("SELECT idTipoAssunto, nmTipoAssunto FROM funTipoAssunto ORDER BY nmTipoAssunto"));
}

// Decides whether the answers make a complaint: "Não" to any of the three satisfaction questions,
// or "Sim" to having something to improve. Answers 1, 1, 1 with Melhorar at 0 give none; changing
// Melhorar to 1 gives one, so the starting state, with everything at "Sim", counts as a complaint.
// The name check and the grade play no part. It reads the widgets, so it must run after the
// answers are loaded and again before Reclamacao is used in a save.
void TfrmAtendimentoPosServico::VerificaReclamacao()
{
    const auto nao = [](const exq::RadioGroup* g) { return g->Valor().toInt() == 0; };
    Reclamacao = nao(rgAtendimento) || nao(rgTempo) || nao(rgAssistencia) || !nao(rgMelhorar);
}

// The status for a call that is starting or pausing, when the operator may not have chosen one
// yet. The finish does not use it: it refuses an empty choice and passes the key itself.
QVariant TfrmAtendimentoPosServico::StatusEscolhido() const
{
    return Local->RetornaNulo(Local->CbbChave(cbbStatus));
}

// Defers the close until control is back in the event loop, so the form is not closed from inside
// its own FormShow. With the form as context object, the call is dropped if the form is destroyed
// first.
void TfrmAtendimentoPosServico::FechaDepois()
{
    QTimer::singleShot(0, this, [this] { Close(); });
}

// Creates the order's call, or marks an existing one as being attended again. In each failure
// branch finalizado is set before closing, so a call that could not be started is not paused by
// FormClose.
void TfrmAtendimentoPosServico::IniciaAtendimento()
{
    // Looked up again instead of relying on the id already held, since the call may have been
    // created after this screen's opener read its data. No row gives 0, which leads to the insert
    // below.
    idPosOS = Local
                  ->Volte(QStringLiteral("SELECT COALESCE(idPosOS, 0) AS idPosOS FROM funPosOS WHERE idOS = :os"),
                          QStringLiteral("idPosOS"), 0, {{":os", idOS}})
                  .toInt();
    try {
        if (idPosOS == 0) {
            exq::db::StoredProc sp(BancoPosOS(), QString::fromLatin1(exq::ceremonial::kSPIfunPosOS));
            sp.setParam(QStringLiteral("@idOS"), idOS).setParam(QStringLiteral("@idUsuario"), Local->idUsuario);
            sp.ExecProc();
            if (sp.Retorno() == -1) {
                Local->MSG_OK(QStringLiteral("Falha ao iniciar Atendimento."), true);
                finalizado = true;
                FechaDepois();
                return;
            }
            // The new id is needed by GravaResposta, which ties each answer to the call and not to
            // the order. A new call has no saved answers, so the method ends here with the widgets
            // in their starting state.
            idPosOS = sp.output(QStringLiteral("@idPosOS")).toInt();
            return;
        }
        // Runs before the update on purpose: it puts the saved status in the combo, and
        // StatusEscolhido reads the combo a few lines below. In the reverse order the update would
        // carry the combo's unselected state in place of the saved status.
        CarregaRespostas();
        exq::db::StoredProc sp(BancoPosOS(), QString::fromLatin1(exq::ceremonial::kSPUfunPosOS));
        sp.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@dtIniciado"), dtIniciado)
            .setParam(QStringLiteral("@dtFinalizado"), QVariant())
            .setParam(QStringLiteral("@flAtendimento"), true)
            .setParam(QStringLiteral("@idPosOSStatus"), StatusEscolhido());
        sp.ExecProc();
        if (sp.Retorno() == -1) {
            Local->MSG_OK(QStringLiteral("Falha ao iniciar atendimento."), true);
            finalizado = true;
            FechaDepois();
        }
    } catch (const exq::db::DbError& e) {
        Local->MSG_OK(QStringLiteral("Falha ao iniciar Atendimento.\n") + e.text(), true);
        finalizado = true;
        FechaDepois();
    }
}

// Puts the saved call back on screen. For the grade there are three cases, matching what
// GravaRespostas writes: no row for question 6 means nothing was chosen, a row with a null grade
// means "Sem Nota", and a row with a number is the grade.
void TfrmAtendimentoPosServico::CarregaRespostas()
{
    exq::db::Query q(BancoPosOS(),
                     QStringLiteral("SELECT R.idPerguntaPosOS, R.flResposta, R.dsObservacao, R.vlNota "
                                    "FROM funRespostaPosOS R JOIN funPosOS PO ON PO.idPosOS = R.idPosOS "
                                    "WHERE PO.idOS = :os ORDER BY R.idPerguntaPosOS"),
                     {{":os", idOS}});
    struct Salva {
        bool sim = true;
        QString observacao;
        QVariant nota;
    };
    // Keyed by question number, so the rows need not be complete or start at 1. If a question had
    // two rows, the one read last would replace the other.
    QHash<int, Salva> salvas;
    while (q.next())
        salvas.insert(q.value(QStringLiteral("idPerguntaPosOS")).toInt(),
                      {q.value(QStringLiteral("flResposta")).toInt() == 1,
                       q.value(QStringLiteral("dsObservacao")).toString().trimmed(),
                       q.value(QStringLiteral("vlNota"))});
    cbbStatus->setCurrentIndex(Local->RetornaIndexComboBox(cbbStatus, statusSalvo_));
    cbbTipoReclamacao->setCurrentIndex(Local->RetornaIndexComboBox(cbbTipoReclamacao, idTipoReclamacao));
    // A question without a saved answer keeps the screen's start: "Sim" and no note.
    const QList<Resposta> lista = respostas();
    for (int i = 0; i < lista.size(); ++i) {
        // The list starts at 0 and the questions at 1. A missing key yields a default Salva, whose
        // sim is true and whose text is empty.
        const Salva s = salvas.value(i + 1);
        lista[i].grupo->setValor(s.sim ? 1 : 0);
        lista[i].observacao->setPlainText(s.observacao);
    }
    if (!salvas.contains(6)) {
        chkSemNota->setChecked(false);
        MarcaNota(std::nullopt);
        dsObservacaoNota->clear();
        dsObservacaoNota->setEnabled(false);
        return;
    }
    const Salva nota = salvas.value(6);
    if (exq::db::isNull(nota.nota)) {
        chkSemNota->setChecked(true);
        // MarcaNota writes the "click a grade" prompt into the label when it gets no grade, so the
        // "Sem Nota" text has to be set after it. chkSemNotaClick keeps the same order.
        MarcaNota(std::nullopt);
        lblVlNota->setText(kSemNota);
    } else {
        chkSemNota->setChecked(false);
        MarcaNota(nota.nota.toInt());
    }
    dsObservacaoNota->setPlainText(nota.observacao);
    dsObservacaoNota->setEnabled(true);
}

// The single place that sets vlNota, keeping the stored grade, the label and the panels in step.
// Other methods should go through it instead of assigning vlNota directly.
void TfrmAtendimentoPosServico::MarcaNota(std::optional<int> nota)
{
    vlNota = nota;
    lblVlNota->setText(nota ? QString::number(*nota) : kCliqueNaNota);
    for (int n = 0; n < Paineis.size(); ++n) {
        QLabel* painel = Paineis[n];
        // With no grade this is false for all panels, so each loses its frame. With grade 7, the
        // panel at index 7 gets a box and black text and the other ten go back to no frame and
        // white text.
        const bool marcado = nota && *nota == n;
        painel->setFrameStyle(marcado ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        QPalette paleta = painel->palette();
        paleta.setColor(QPalette::Window, QColor(0x4f, 0x81, 0xbd));
        paleta.setColor(QPalette::WindowText, marcado ? Qt::black : Qt::white);
        painel->setPalette(paleta);
    }
}

// Turns a finished call into a view. The texts become read-only instead of disabled, so long
// remarks can still be scrolled and copied. It reads Reclamacao, so VerificaReclamacao must have
// run before it.
void TfrmAtendimentoPosServico::BloqueiaEdicao()
{
    for (const Resposta& r : respostas()) {
        r.observacao->setReadOnly(true);
        r.grupo->setEnabled(false);
    }
    dsObservacaoNota->setReadOnly(true);
    for (QLabel* painel : Paineis)
        painel->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbbStatus, cbbTipoReclamacao, btnFinalizar, btnSalvarTipo, btnSalvarSemEnvio})
        w->setEnabled(false);
    // A concluded complaint without its type: the user who may set it chooses it here.
    if (idTipoReclamacao == 0 && statusSalvo_ == exq::ceremonial::kPosOSConcluido && Reclamacao &&
        Local->TemDireito(kDireitoTipoReclamacao)) {
        // Undoes part of the general lock above, so it has to follow it. btnSalvarSemEnvio stays
        // disabled: from the read-only view the type can be saved only together with the e-mail.
        lblTipoReclamacao->setEnabled(true);
        cbbTipoReclamacao->setEnabled(true);
        btnSalvarTipo->setEnabled(true);
    }
}

// Choosing a grade cancels "Sem Nota" and opens the grade's remark, so the two choices cannot both
// be active.
void TfrmAtendimentoPosServico::Panel0Click(int nota)
{
    // The enabled check is needed because clicks arrive through the event filter, which sees them
    // before the label does. Without it a panel disabled by BloqueiaEdicao would still change the
    // grade.
    if (nota < 0 || nota >= Paineis.size() || !Paineis[nota]->isEnabled())
        return;
    chkSemNota->setChecked(false);
    dsObservacaoNota->setEnabled(true);
    MarcaNota(nota);
}

void TfrmAtendimentoPosServico::chkSemNotaClick()
{
    // Clears the grade whichever way the box went, so ticking "Sem Nota" after choosing 8 leaves
    // vlNota empty and not 8.
    MarcaNota(std::nullopt);
    if (chkSemNota->isChecked()) {
        dsObservacaoNota->setEnabled(true);
        lblVlNota->setText(kSemNota);
    } else {
        // Back to asking for a grade: neither a grade nor "Sem Nota" is chosen.
        dsObservacaoNota->setEnabled(false);
    }
}

void TfrmAtendimentoPosServico::lblTelefoneSolicitanteDblClick()
{
    QApplication::clipboard()->setText(telefones_);
    Local->MSG_OK(QStringLiteral("Telefone copiado! ") + telefones_, false);
}

// Gives plain labels the behaviour of buttons. Returning true consumes the event; anything not
// recognised goes on to the base class, which must still receive it.
bool TfrmAtendimentoPosServico::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonDblClick && (objeto == lblTelefone || objeto == lblTelefoneSolicitante)) {
        lblTelefoneSolicitanteDblClick();
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease) {
        // The cast gives null for objects that are not labels, and null is not in the list, so the
        // index is -1 and the event passes through. For a grade panel the index is the grade.
        const qsizetype n = Paineis.indexOf(qobject_cast<QLabel*>(objeto));
        if (n >= 0) {
            Panel0Click(static_cast<int>(n));
            return true;
        }
    }
    return TfrmSimples::eventFilter(objeto, evento);
}

// Escape takes the same route as the window's close button, so an unfinished call is paused
// through FormClose and not dropped.
bool TfrmAtendimentoPosServico::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Releases the call without finishing it: flAtendimento goes back to false and the finish date is
// sent as null, while the status shown at that moment is kept. Answers are not saved by a pause.
// It can fail in two ways, by returning false or by throwing DbError, and FormClose handles both.
bool TfrmAtendimentoPosServico::PausaAtendimento()
{
    exq::db::StoredProc sp(BancoPosOS(), QString::fromLatin1(exq::ceremonial::kSPUfunPosOS));
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@dtIniciado"), dtIniciado)
        .setParam(QStringLiteral("@dtFinalizado"), QVariant())
        .setParam(QStringLiteral("@flAtendimento"), false)
        .setParam(QStringLiteral("@idPosOSStatus"), StatusEscolhido());
    sp.ExecProc();
    return sp.Retorno() != -1;
}

void TfrmAtendimentoPosServico::FormClose(TCloseAction& action)
{
    if (!finalizado) {
        // Starts as false so that an exception, swallowed below, ends in the same message as a
        // refusal by the procedure. Neither stops the form from closing.
        bool pausado = false;
        try {
            pausado = PausaAtendimento();
        } catch (const exq::db::DbError&) {
        }
        if (!pausado)
            Local->MSG_OK(QStringLiteral("Falha ao Finalizar atendimento."), true);
    }
    TfrmSimples::FormClose(action);
}

// --- the finish ---

void TfrmAtendimentoPosServico::btnFinalizarClick()
{
    // Everything that can be refused or cancelled comes first, then a single transaction writes
    // the reason, the call, the answers and, without a complaint, the subject. Until that commits
    // finalizado is unchanged, so after a failure the operator can try again, and closing a call
    // still in progress pauses it.
    const int status = Local->CbbChave(cbbStatus);
    if (status <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione um status para continuar!"), true);
        cbbStatus->setFocus();
        return;
    }
    // A concluded call needs either a grade or an explicit "Sem Nota". The other statuses may be
    // saved with neither, and then no row is written for question 6.
    if (status == exq::ceremonial::kPosOSConcluido && !vlNota && !chkSemNota->isChecked()) {
        Local->MSG_OK(QStringLiteral("Para concluir é preciso definir a Nota! (ITEM E)"), true);
        return;
    }
    // The reason is asked and checked before the transaction opens: none waits on the user.
    std::unique_ptr<TfrmRejeicaoReagendarPosOS> motivo;
    if (status == exq::ceremonial::kPosOSRejeitado || status == exq::ceremonial::kPosOSReagendado) {
        motivo = std::make_unique<TfrmRejeicaoReagendarPosOS>();
        motivo->idOS = idOS;
        motivo->idMotivo = status;
        // The date can be edited only when rescheduling; a rejection takes a reason without one.
        motivo->EdtDt->setEnabled(status == exq::ceremonial::kPosOSReagendado);
        if (motivo->exec() != QDialog::Accepted)
            return;
    }
    QString erroHistorico;
    try {
        // Any throw below leaves this block and destroys the transaction before a catch runs, so
        // the message box appears with the changes already rolled back and no locks held while the
        // user reads it. GravaMotivo receives the same connection, so the reason is undone along
        // with the rest.
        exq::db::Transaction tx(BancoPosOS());
        if (motivo) {
            QString erro;
            if (!motivo->GravaMotivo(BancoPosOS(), erro, erroHistorico))
                throw FalhaDoPassoPosOS{erro};
        }
        GravaAtendimento(status);
        GravaRespostas();
        // Must come before GravaElogioReclamacao, which picks the kind of note from this flag.
        VerificaReclamacao();
        if (!Reclamacao) {
            // Without a complaint the subject is known, so it is stored at once. With one, the
            // type is left alone here, to be chosen on the concluded call by one of the two save
            // buttons. The note is skipped in edit mode, so that finishing an edited call again
            // does not add another one.
            const int assunto = exq::ceremonial::AssuntoSemReclamacao();
            AtualizaTipoReclamacao(assunto);
            if (!Alterando)
                GravaElogioReclamacao(assunto);
        }
        tx.commit();
    } catch (const FalhaDoPassoPosOS& falha) {
        Local->MSG_OK(falha.mensagem, true);
        return;
    } catch (const exq::db::DbError& e) {
        Local->MSG_OK(QStringLiteral("Erro ao finalizar Atendimento!\n") + e.text(), true);
        return;
    }
    // Set only after the commit. Before it, a failure would leave the flag true and FormClose
    // would skip the pause for a call that is still open.
    finalizado = true;
    idPosOSStatus = status;
    if (motivo) {
        if (!erroHistorico.isEmpty())
            Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: \n\n") + erroHistorico,
                          true);
        Local->MSG_OK(QStringLiteral("Motivo adicionado com Sucesso!"), false);
    }
    Close();
}

// Closes the attendance with the chosen status. The finish date is filled only for a concluded
// call; for the others it goes as null, even though flAtendimento becomes false for all of them.
void TfrmAtendimentoPosServico::GravaAtendimento(int status)
{
    exq::db::StoredProc sp(BancoPosOS(), QString::fromLatin1(exq::ceremonial::kSPUfunPosOS));
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@dtIniciado"), dtIniciado)
        .setParam(QStringLiteral("@flAtendimento"), false)
        .setParam(QStringLiteral("@idPosOSStatus"), status)
        .setParam(QStringLiteral("@dtFinalizado"),
                  status == exq::ceremonial::kPosOSConcluido ? QVariant(Local->DataServidor()) : QVariant());
    ExecutaPassoPosOS(sp, QStringLiteral("Erro ao finalizar Atendimento!"));
}

// Writes the five answers and then the grade as question 6, whose yes/no value is a constant true.
// "Sem Nota" is stored as a row with a null grade, while no choice at all stores no row, and
// CarregaRespostas depends on that difference. Needs idPosOS, set when the call was loaded or
// started.
void TfrmAtendimentoPosServico::GravaRespostas()
{
    const QList<Resposta> lista = respostas();
    for (int i = 0; i < lista.size(); ++i)
        GravaResposta(i + 1, lista[i].grupo->Valor().toInt() == 1, lista[i].observacao->toPlainText(), QVariant());
    if (chkSemNota->isChecked())
        GravaResposta(6, true, dsObservacaoNota->toPlainText(), QVariant());
    else if (vlNota)
        GravaResposta(6, true, dsObservacaoNota->toPlainText(), *vlNota);
}

void TfrmAtendimentoPosServico::GravaResposta(int pergunta, bool sim, const QString& observacao, const QVariant& nota)
{
    exq::db::StoredProc sp(BancoPosOS(), QString::fromLatin1(exq::ceremonial::kSPIfunRespostaPosOS));
    sp.setParam(QStringLiteral("@idPosOS"), idPosOS)
        .setParam(QStringLiteral("@idPerguntaPosOS"), pergunta)
        .setParam(QStringLiteral("@flResposta"), sim)
        .setParam(QStringLiteral("@dsObservacao"), observacao)
        .setParam(QStringLiteral("@vlNota"), nota);
    ExecutaPassoPosOS(sp, QStringLiteral("Falha ao salvar resposta."));
}

// Stores the subject in the order's call and mirrors it in idTipoReclamacao once the procedure has
// succeeded. The member changes before the caller commits, which is why SalvareEnviarEmail puts it
// back when it undoes the write.
void TfrmAtendimentoPosServico::AtualizaTipoReclamacao(int assunto)
{
    exq::db::StoredProc sp(BancoPosOS(), QString::fromLatin1(exq::ceremonial::kSPUPosOS_TipoReclamacao));
    sp.setParam(QStringLiteral("@idOS"), idOS).setParam(QStringLiteral("@idTipoAssunto"), assunto);
    ExecutaPassoPosOS(sp, QStringLiteral("Erro ao alterar o Tipo de Reclamação! "));
    idTipoReclamacao = assunto;
}

// Records the call as a complaint or a compliment, according to Reclamacao, with the remark on the
// grade as its text. Returns the new record's id, so that SalvareEnviarEmail can delete exactly
// this one if the message is not sent. Runs inside the caller's transaction.
int TfrmAtendimentoPosServico::GravaElogioReclamacao(int assunto)
{
    exq::db::StoredProc sp(BancoPosOS(), QString::fromLatin1(exq::service_orders::kSPIfunInformacaoExtra));
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@idTipoInclusao"),
                  Reclamacao ? exq::ceremonial::TipoInclusaoReclamacao() : exq::ceremonial::TipoInclusaoElogio())
        .setParam(QStringLiteral("@idTipoAssunto"), assunto)
        .setParam(QStringLiteral("@nmCliente"), Cliente)
        .setParam(QStringLiteral("@dsInformacao"), dsObservacaoNota->toPlainText())
        .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
        .setParam(QStringLiteral("@dtRegistro"), Local->DataServidor())
        .setParam(QStringLiteral("@vlNota"), vlNota && !chkSemNota->isChecked() ? QVariant(*vlNota) : QVariant())
        .setParam(QStringLiteral("@idFilial"), idFilial > 0 ? QVariant(idFilial) : QVariant());
    ExecutaPassoPosOS(sp, QStringLiteral("Erro ao inserir Elogios e Reclamações"));
    return sp.output(QStringLiteral("@idInforExtra")).toInt();
}

// --- the complaint type of a concluded call, in edit mode ---

void TfrmAtendimentoPosServico::btnSalvarSemEnvioClick()
{
    // Saves the type without sending anything. A type must be selected even if the answers turn
    // out not to be a complaint; in that case the selection is set aside and the no-complaint
    // subject is stored.
    EnviaRespostasEmail = false;
    if (Local->CbbChave(cbbTipoReclamacao) <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione um Tipo de Reclamação para continuar!"), true);
        cbbTipoReclamacao->setFocus();
        return;
    }
    // The answers may have been edited since they were loaded, so the flag is worked out again
    // before it decides both the subject and the kind of note.
    VerificaReclamacao();
    const int assunto = Reclamacao ? Local->CbbChave(cbbTipoReclamacao) : exq::ceremonial::AssuntoSemReclamacao();
    try {
        exq::db::Transaction tx(BancoPosOS());
        AtualizaTipoReclamacao(assunto);
        // Unlike the finish and the e-mail path, this writes the note in edit mode too.
        GravaElogioReclamacao(assunto);
        tx.commit();
    } catch (const FalhaDoPassoPosOS& falha) {
        Local->MSG_OK(falha.mensagem, true);
        return;
    } catch (const exq::db::DbError& e) {
        Local->MSG_OK(QStringLiteral("Erro ao alterar o Tipo de Reclamação! \n") + e.text(), true);
        return;
    }
    finalizado = true;
    Close();
}

// --- the complaint e-mail ---

namespace {

// The account a company's complaints go through (see EscolheContaPosVenda); none while the
// session has no deployment settings.
exq::ceremonial::ContaPosVenda ContaDaEmpresa(const exq::ceremonial::EmpresaPosVenda& empresa)
{
    if (!Local->Implantacao)
        return {.recusa = QStringLiteral("Erro na configuração de e-mail: esta estação não tem Implantacao.ini.")};
    return exq::ceremonial::EscolheContaPosVenda(empresa, *Local->Implantacao);
}

// The message's five lines, each padded to 95 characters.
QString CorpoEmailPosOS()
{
    const char* linhas[] = {
        " Prezados(as), segue em anexo documento em PDF para análise, referente ao relato de <br />",
        " insatisfação do(a) cliente de sua filial. <br />",
        " Solicito que o gestor entre em contato com o(a) reclamante, para compreender melhor <br />",
        " a sua insatisfação e assim saná-la. Gerando desta forma, a eficácia na nossa prestação <br />",
        " de serviço exequorio e a satisfação plena dos nossos associados <br />"};
    QString corpo;
    // Converting from UTF-8 before padding makes the width count characters and not bytes: "ã"
    // takes two bytes but counts as one. leftJustified only adds spaces, so a line longer than 95
    // would not be cut.
    for (const char* linha : linhas)
        corpo += QString::fromUtf8(linha).leftJustified(95, QLatin1Char(' ')) + QLatin1Char('\n');
    return corpo;
}

} // namespace

// Collects the recipients and the sender's settings from the company, the branch, its manager and
// the e-mail script table. The recipients are gathered as they are, possibly repeated or
// malformed; SalvareEnviarEmail filters them just before sending. Needs idFilial from
// MontaDadosCliente.
void TfrmAtendimentoPosServico::CarregaConfiguracaoEmail()
{
    // Everything is reset first, so that a reload does not add the same recipients again or keep
    // values from an earlier read.
    ListaDosEmailsDestinatarios.clear();
    idEmpresa = 0;
    nmFantasia.clear();
    dsHost.clear();
    dsPorta = 0;
    dsEmailPosVenda.clear();
    idRegionalFilial_ = 0;
    empresaPosVenda_ = {};
    try {
        exq::db::Query q(BancoPosOS(),
                         QStringLiteral("SELECT E.idEmpresa, E.nmFantasia, E.dsPorta, E.dsHost, E.dsEmailPosVenda, "
                                        "F.idRegional, F.dsEmailPosServico FROM funOS OS "
                                        "JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro "
                                        "LEFT JOIN tbgEmpresa E ON E.idEmpresa = F.idEmpresa WHERE OS.idOS = :os"),
                         {{":os", idOS}});
        if (q.next()) {
            if (const QString filial = q.value(QStringLiteral("dsEmailPosServico")).toString().trimmed();
                !filial.isEmpty())
                ListaDosEmailsDestinatarios << filial;
            idEmpresa = q.value(QStringLiteral("idEmpresa")).toInt();
            nmFantasia = q.value(QStringLiteral("nmFantasia")).toString().trimmed();
            idRegionalFilial_ = q.value(QStringLiteral("idRegional")).toInt();
            empresaPosVenda_ = {idEmpresa, q.value(QStringLiteral("dsHost")).toString().trimmed(),
                                q.value(QStringLiteral("dsPorta")).toString().trimmed().toInt(),
                                q.value(QStringLiteral("dsEmailPosVenda")).toString().trimmed()};
        }
        // What the company does not say comes from the account it goes through (its own section
        // of the deployment settings, else the after-sales one).
        const exq::ceremonial::ContaPosVenda conta = ContaDaEmpresa(empresaPosVenda_);
        dsHost = empresaPosVenda_.dsHost.isEmpty() ? conta.servidor.host : empresaPosVenda_.dsHost;
        // The company's port wins, then the account's, then 587, the standard mail submission
        // port. A company port of 0 with an account port of 465 gives 465; with both at 0 the
        // result is 587.
        dsPorta = empresaPosVenda_.dsPorta > 0 ? empresaPosVenda_.dsPorta
                                               : (conta.servidor.port > 0 ? conta.servidor.port : 587);
        dsEmailPosVenda = conta.remetente;
        exq::db::Query gerente(
            BancoPosOS(),
            QStringLiteral("SELECT G.dsEmailGerente, G.dsEmailSupervisor FROM cerGerenteServicoFilial GF "
                           "JOIN cerGerenteServico G ON G.idGerenteServico = GF.idGerenteServico "
                           "WHERE GF.idFilial = :f ORDER BY GF.idGerenteServicoFilial"),
            {{":f", idFilial}});
        // Only the first link is used when a branch has several service managers; the ORDER BY
        // makes that choice the same on each run. Both of its addresses are added when filled in.
        if (gerente.next())
            for (const char* coluna : {"dsEmailGerente", "dsEmailSupervisor"})
                if (const QString email = gerente.value(QString::fromLatin1(coluna)).toString().trimmed();
                    !email.isEmpty())
                    ListaDosEmailsDestinatarios << email;
        // Every regional's recipients, and the branch's regional's; a branch without a regional
        // gets only the first.
        exq::db::Query script(BancoPosOS(),
                              QStringLiteral("SELECT dsEmail FROM tbgEmailScript WHERE idRegional IS NULL "
                                             "OR idRegional = :r ORDER BY idEmailScript"),
                              {{":r", idRegionalFilial_ > 0 ? QVariant(idRegionalFilial_) : QVariant()}});
        while (script.next())
            if (const QString email = script.value(QStringLiteral("dsEmail")).toString().trimmed(); !email.isEmpty())
                ListaDosEmailsDestinatarios << email;
    } catch (const exq::db::DbError& e) {
        Local->MSG_OK(QStringLiteral("Erro na configuração de e-mail: ") + e.text(), false);
    }
}

// Builds the PDF's file name from the order's id and the applicant. For order 12 and "Ana/Bia.."
// the slash becomes "_" and the two dots become one "_", giving "12-Ana_Bia_.pdf". The id in front
// keeps two orders of the same applicant apart and gives a usable name even when the applicant's
// is empty.
QString TfrmAtendimentoPosServico::NomeDoPdf(int idOS, const QString& cliente)
{
    // The applicant's name as a plain base name: no separator, no control character, no dot
    // leading it.
    QString nome;
    for (const QChar c : cliente.trimmed())
        nome +=
            (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QLatin1Char('_') : c;
    nome.replace(QStringLiteral(".."), QStringLiteral("_"));
    return QString::number(idOS) + QLatin1Char('-') + nome + QStringLiteral(".pdf");
}

// Reads the report's rows, one per saved answer. Called inside the caller's open transaction and
// on its connection, so the rows already carry the subject just written. It handles its own
// database errors: false means the user has been told, and the caller only needs to leave for the
// rollback. Rows are appended, so linhas must come in empty.
bool TfrmAtendimentoPosServico::MontaRelatorio(QStringList& campos, std::vector<QVector<QVariant>>& linhas)
{
    // The answers are outer-joined, so an order without any still gives one row. The CASE tests
    // for a missing answer first, because otherwise ELSE would print it as "Não". An empty result
    // is left for an order that does not exist.
    const QString sql = QStringLiteral(
        "SELECT OS.idOS, OS.cdOS, U.nmLogin, PO.dtIniciado, PO.dtFinalizado, ST.nmStatus, TA.nmTipoAssunto, "
        "R.idPerguntaPosOS, PO.idPosOS, R.dsObservacao, "
        "CASE WHEN R.idRespostaPosOS IS NULL THEN NULL WHEN R.flResposta = 1 THEN 'Sim' ELSE 'Não' END AS Resposta, "
        "R.idRespostaPosOS, R.vlNota, S.nmPessoa AS nmCliente, F.nmPessoa AS nmFalecido, FI.nmFilial, "
        "CASE R.idPerguntaPosOS WHEN 1 THEN 'Nome Confere?' "
        "WHEN 2 THEN 'A - Senhor(a), em relação ao atendimento dos nossos colaboradores, o(a) senhor(a) está "
        "satisfeito(a) da forma que foi atendido(a)?' "
        "WHEN 3 THEN 'B - Em relação ao tempo de atendimento, o(a) senhor(a) está satisfeito(a)?' "
        "WHEN 4 THEN 'C - Senhor(a), em relação ao Serviço executado e a assistência prestada durante o velório, "
        "o(a) senhor(a) está satisfeito(a)?' "
        "WHEN 5 THEN 'D - O(a) senhor(a) consegueria citar algo em que devemos melhorar no nosso serviço e "
        "assistência?' "
        "WHEN 6 THEN 'E - Senhor(a), para finalizar, em uma escala de 0 a 10, qual a nota que o(a) senhor(a) "
        "atribui à qualidade do nosso serviço?' ELSE '' END AS nmPergunta "
        "FROM funOS OS "
        "LEFT JOIN funPosOS PO ON PO.idOS = OS.idOS "
        "LEFT JOIN funRespostaPosOS R ON R.idPosOS = PO.idPosOS "
        "LEFT JOIN vwUsuario U ON U.idUsuario = PO.idUsuario "
        "LEFT JOIN funPOSOSStatus ST ON ST.idPosOSStatus = PO.idPosOSStatus "
        "LEFT JOIN funTipoAssunto TA ON TA.idTipoAssunto = PO.idTipoAssunto "
        "LEFT JOIN tbgPessoa S ON S.idPessoa = OS.idPessoaSolicitante "
        "LEFT JOIN tbgPessoa F ON F.idPessoa = OS.idPessoaFalecida "
        "LEFT JOIN tbgFilial FI ON FI.idFilial = OS.idFilialCadastro "
        "WHERE OS.idOS = :os ORDER BY R.idPerguntaPosOS");
    const exq::db::SqlParams params{{":os", idOS}};
    Local->SalvaTextoSQL(sql, QStringLiteral("PosServicoOS_Relatorio.SQL"), QString(), params);
    try {
        exq::db::Query q(BancoPosOS(), sql, params);
        campos.clear();
        for (int i = 0; i < q.record().count(); ++i)
            campos << q.record().fieldName(i);
        while (q.next()) {
            QVector<QVariant> linha;
            for (int i = 0; i < campos.size(); ++i)
                linha << q.value(i);
            linhas.push_back(std::move(linha));
        }
    } catch (const exq::db::DbError&) {
        Local->MSG_OK(QStringLiteral("Erro ao montar consulta do relatório."), false);
        return false;
    }
    if (linhas.empty()) {
        Local->MSG_OK(QStringLiteral("Nenhum registro encontrado para essa OS."), false);
        return false;
    }
    return true;
}

// Produces the PDF, sends it and deletes it. Needs at least one row, which MontaRelatorio
// guarantees by returning false on none. It writes nothing to the database: on false the caller
// undoes the type and the note.
bool TfrmAtendimentoPosServico::EnviaEmailInsatisfacao(const QStringList& campos, std::vector<QVector<QVariant>> linhas,
                                                       const QString& tipo, const exq::ceremonial::ContaPosVenda& conta)
{
    int colunaCd = 0;
    while (colunaCd < campos.size() && campos[colunaCd].compare(QStringLiteral("cdOS"), Qt::CaseInsensitive) != 0)
        ++colunaCd;
    // Taken before the rows are moved into the report further down, after which linhas can no
    // longer be read. If the column were not found, the index would be past the end and value()
    // would give an empty code.
    const QString cdOS = linhas.front().value(colunaCd).toString().trimmed();
    // The PDF, written whole under a name of its own and readable by its owner only, then put in
    // place of an older one of the same order. It holds the family's personal data: it goes
    // once the message is sent or could not be.
    const QString pasta = Local->PastaTemporaria;
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(NomeDoPdf(idOS, Cliente));
    const QString parcial = arquivo + QStringLiteral(".parcial");
    // Runs on all the ways out of the method, including the failures below. Since it fires at the
    // end of the scope, the attachment is still on disk while send() works.
    const auto apagaPdf = qScopeGuard([&arquivo, &parcial] {
        QFile::remove(parcial);
        QFile::remove(arquivo);
    });
    try {
        exq::report::Report relatorio;
        relatorio.load(QStringLiteral("Rel_Insatisfacao_AtendimentoPosServico.fr3"),
                       exq::report::MissingTemplate::Error);
        relatorio.bindRows(QStringLiteral("PosServico"), campos, std::move(linhas));
        exq::reports::ReportScreen::DefineVariaveisComuns(relatorio);
        QFile::remove(parcial);
        if (!relatorio.exportTo(exq::report::ExportFormat::Pdf, parcial))
            throw exq::report::ReportError(QStringLiteral("O PDF do atendimento não foi gravado."));
        QFile::setPermissions(parcial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QFile::rename does not overwrite an existing file, so a PDF left from an earlier attempt
        // for the same order has to go first.
        QFile::remove(arquivo);
        if (!QFile::rename(parcial, arquivo))
            throw exq::report::ReportError(QStringLiteral("O PDF do atendimento não foi gravado em ") + arquivo);
    } catch (const exq::report::ReportError& erro) {
        Local->MSG_OK(QStringLiteral("Erro ao alterar o Tipo de Reclamação! \n") + erro.message(), true);
        return false;
    }

    const QString assunto =
        QStringLiteral("Script do Atendimento Pós Serviço - ") + nmFantasia + QStringLiteral(" | OS : ") + cdOS;
    exq::net::MailMessage mensagem;
    mensagem.from = {conta.remetente, assunto};
    mensagem.replyTo = conta.remetente;
    mensagem.to = ListaDosEmailsDestinatarios;
    mensagem.subject = assunto;
    mensagem.body = CorpoEmailPosOS();
    mensagem.bodyType = QByteArrayLiteral("text/html");
    mensagem.charset = QByteArrayLiteral("utf-8");
    exq::net::MailAttachment anexo;
    anexo.filePath = arquivo;
    anexo.fileName = QFileInfo(arquivo).fileName();
    anexo.contentType = QByteArrayLiteral("application/pdf");
    mensagem.attachments << anexo;
    const exq::net::MailResult r = exq::net::Mailer(conta.servidor).send(mensagem);
    // A failure to connect or log in gets its own message with the server's text, because it
    // points to the settings; later failures get a general one. Both return false, so the caller
    // undoes the save either way.
    if (r.failedAt == exq::net::MailResult::Step::Connect) {
        Local->MSG_OK(QStringLiteral("Erro na conexão ou autenticação: ") + r.text, true);
        return false;
    }
    if (!r.ok()) {
        Local->MSG_OK(QStringLiteral("Erro ao Enviar Email ") + tipo +
                          QStringLiteral(": Atenção, falha de comunicação a mensagem não pode ser enviada."),
                      true);
        return false;
    }
    Local->MSG_OK(QStringLiteral("Email ") + tipo + QStringLiteral(" Enviado com Sucesso!"), false);
    return true;
}

void TfrmAtendimentoPosServico::btnSalvarTipoClick()
{
    // The read-only view re-enables the button only for users with this right; the check is
    // repeated here, where the action happens. Edit mode does not require it.
    if (!Alterando && !Local->TemDireito(kDireitoTipoReclamacao))
        return;
    EnviaRespostasEmail = Local->CbbChave(cbbTipoReclamacao) > 0;
    // The form closes only on success. After a refusal or a failed send it stays open with the
    // selection in place, so the user can correct it and try again.
    if (SalvareEnviarEmail(true)) {
        finalizado = true;
        Close();
    }
}

bool TfrmAtendimentoPosServico::SalvareEnviarEmail(bool ReclacamoEnvio)
{
    // (1) What the message needs, checked before anything is written.
    QStringList faltam;
    // Both gaps are gathered before reporting, so one message can name the server and the sender
    // together, joined by " e ".
    if (dsHost.isEmpty())
        faltam << QStringLiteral("o servidor");
    if (dsEmailPosVenda.isEmpty())
        faltam << QStringLiteral("o remetente");
    if (!faltam.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Erro na configuração de e-mail: falta ") + faltam.join(QStringLiteral(" e ")) +
                          QLatin1Char('.'),
                      false);
        return false;
    }
    if (!Local->ValidaEmail(dsEmailPosVenda)) {
        Local->MSG_OK(
            QStringLiteral("ATENÇÃO! E-mail inválido!\nE-mail inválido, verifique as configurações de e-mail!"), true);
        return false;
    }
    // The account's password goes only to its own server and login, and only to a permitted
    // server: refused here, nothing is written and no server is reached.
    const exq::ceremonial::ContaPosVenda conta = ContaDaEmpresa(empresaPosVenda_);
    if (!conta.recusa.isEmpty()) {
        Local->MSG_OK(conta.recusa, true);
        return false;
    }
    if (const QString recusa = exq::net::Mailer::serverRefusal(conta.servidor); !recusa.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Erro na configuração de e-mail: ") + recusa + QLatin1Char('.'), true);
        return false;
    }
    const int escolhido = Local->CbbChave(cbbTipoReclamacao);
    if (ReclacamoEnvio && escolhido <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione um Tipo de Reclamação para continuar!"), true);
        cbbTipoReclamacao->setFocus();
        return false;
    }
    // Drops invalid addresses and repeats, ignoring letter case, and keeps the order in which they
    // were collected. If the branch and its manager share an address, it receives one message. The
    // filtered list replaces the member because EnviaEmailInsatisfacao reads the recipients from
    // there.
    QStringList destinatarios;
    for (const QString& email : std::as_const(ListaDosEmailsDestinatarios))
        if (Local->ValidaEmail(email) && !destinatarios.contains(email, Qt::CaseInsensitive))
            destinatarios << email;
    ListaDosEmailsDestinatarios = destinatarios;
    if (destinatarios.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Erro na configuração de e-mail: nenhum destinatário válido para a filial da OS."),
                      false);
        return false;
    }
    // Refreshes the flag that GravaElogioReclamacao uses below to choose between a complaint and a
    // compliment.
    VerificaReclamacao();
    // The subject as it stands before this save, read ahead of the update so that a failed send
    // can restore it. It may be null.
    const QVariant anterior = Local->Volte(QStringLiteral("SELECT idTipoAssunto FROM funPosOS WHERE idOS = :os"),
                                           QStringLiteral("idTipoAssunto"), {{":os", idOS}});
    idTipoReclamacao = ReclacamoEnvio ? escolhido : 0;
    // With ReclacamoEnvio false the selection is ignored and the no-complaint subject is stored;
    // with it true, a positive choice has already been required above.
    const int assunto = idTipoReclamacao > 0 ? idTipoReclamacao : exq::ceremonial::AssuntoSemReclamacao();
    const QString tipo = cbbTipoReclamacao->currentText();

    // (2) The subject and the note, and the report's rows with them, in one short transaction.
    int nota = 0;
    QStringList campos;
    std::vector<QVector<QVariant>> linhas;
    try {
        // Saving before sending lets the PDF show the new type, and committing before sending
        // keeps locks from being held for as long as the mail server takes. The price is that a
        // failed send must be undone by a second transaction further down.
        exq::db::Transaction tx(BancoPosOS());
        AtualizaTipoReclamacao(assunto);
        if (!Alterando)
            nota = GravaElogioReclamacao(assunto);
        if (!MontaRelatorio(campos, linhas))
            return false; // the transaction rolls back
        tx.commit();
    } catch (const FalhaDoPassoPosOS& falha) {
        Local->MSG_OK(falha.mensagem, true);
        return false;
    } catch (const exq::db::DbError& e) {
        Local->MSG_OK(QStringLiteral("Erro ao alterar o Tipo de Reclamação! \n") + e.text(), true);
        return false;
    }
    // (3) The PDF and the message, no transaction open while the server answers.
    if (!EnviaRespostasEmail || EnviaEmailInsatisfacao(campos, std::move(linhas), tipo, conta))
        return true;
    // (4) Not sent: what (2) wrote goes.
    try {
        exq::db::Transaction tx(BancoPosOS());
        exq::db::StoredProc volta(BancoPosOS(), QString::fromLatin1(exq::ceremonial::kSPUPosOS_TipoReclamacao));
        // The earlier subject goes back just as it was read, so a call that had none becomes null
        // again and not 0.
        volta.setParam(QStringLiteral("@idOS"), idOS).setParam(QStringLiteral("@idTipoAssunto"), anterior);
        volta.ExecProc();
        // nota is above 0 only when this run added a note. In edit mode none was written, so
        // nothing is deleted.
        if (nota > 0) {
            exq::db::StoredProc apaga(BancoPosOS(), QString::fromLatin1(exq::service_orders::kSPDfunInformacaoExtra));
            apaga.setParam(QStringLiteral("@idInforExtra"), nota);
            apaga.ExecProc();
        }
        tx.commit();
    } catch (const exq::db::DbError& e) {
        Local->MSG_OK(QStringLiteral("Erro ao alterar o Tipo de Reclamação! \n") + e.text(), true);
        return false;
    }
    // Brings the member back in line with the restored row. BloqueiaEdicao reads 0 as "type not
    // chosen yet", so a null must become 0 here.
    idTipoReclamacao = exq::db::isNull(anterior) ? 0 : anterior.toInt();
    Local->MSG_OK(QStringLiteral("Erro ao alterar o Tipo de Reclamação! \n"
                                 "Atenção, falha de comunicação a mensagem não pode ser enviada."),
                  true);
    return false;
}

EXQ_REGISTER_SCREEN(TfrmAtendimentoPosServico)
