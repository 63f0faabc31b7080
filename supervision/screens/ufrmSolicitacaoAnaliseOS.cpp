/*
 * Lists requests to analyse service orders and records what is decided about them. The filter
 * controls feed MontaLista, which runs one joined query, fills the tree and keeps the keys and
 * status of the same rows in qryLista. An item carries its idAnalise, and that key leads from a
 * ticked or selected item back to its row. Deciding, reopening and auditing work on ticked rows,
 * send the key to a stored procedure and then read the list again, so the screen follows the
 * database. Viewing works on the selected row instead. The decision panel folds away, and the
 * window switches between two fixed heights to match.
 */
#include "supervision/screens/ufrmSolicitacaoAnaliseOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LinhasLidas.h"
#include "core/frames/ReportScreen.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "supervision/Public.h"
#include "supervision/screens/ufrmInformacoesAdicionaisAnalise.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmSolicitacaoAnaliseOS)

namespace {

namespace s = exq::supervision;

// The width stays the same in both states of the window; ExibeAtendimento changes the height
// alone.
constexpr int kLargura = 980;
constexpr int kChave = Qt::UserRole; // idAnalise of a row

// The position of a caption is its value in the Filtro enum, and the first five positions also
// index kCondicoes in MontaLista. Moving or inserting one means changing all three together.
const char* const kFiltros[] = {"NÃO ATENDIDAS", "ATENDIDAS", "REJEITADAS", "NÃO AUDITADAS", "AUDITADAS", "OS"};

// The options of "Opções de Atendimento" in the order shown, with the status each decides.
struct Opcao {
    const char* texto;
    // Zero is what StatusDaOpcao returns for "no option chosen", so an entry here must not carry a
    // status of 0 or btnFinalizaClick would refuse it.
    int idStatus;
};
// The index of an entry becomes the id of its radio button, so reordering the table moves button
// and status together.
constexpr Opcao kOpcoes[] = {
    {"Deferido Serviço Correspondente", s::kAnaliseDeferidaServico},
    {"Indeferido Sem Retorno", s::kAnaliseRejeitada},
    {"Deferido 12 Parcelas", s::kAnaliseDeferida12Parcelas},
    {"Indeferido", s::kAnaliseIndeferida},
    {"Deferido Dispensa", s::kAnaliseDeferidaDispensa},
};

// The icons of the image list, in its order, with their legend.
struct Icone {
    QColor cor;
    const char* legenda;
};
// Indexed by the enum below: the entry at position 3, for instance, is drawn for Vermelho. The
// captions are UTF-8 and are decoded with fromUtf8 where they are shown.
const Icone kIcones[] = {
    {QColor(0x9E, 0x9E, 0x9E), "Não Atendida"}, {QColor(0x2E, 0x7D, 0x32), "Atendida"},
    {QColor(0x15, 0x65, 0xC0), "Auditada"},     {QColor(0xC6, 0x28, 0x28), "Rejeitada"},
    {QColor(0xF9, 0xA8, 0x25), "Indeferida"},
};
// SemIcone has two roles: it is the number of icons, 5, and the mark of a status without one. A
// new colour goes before it, with its entry at the same position in kIcones.
enum { Cinza, Verde, Azul, Vermelho, Amarelo, SemIcone };

// Several statuses can share a colour: both kAnaliseDeferidaServico and kAnaliseDeferida12Parcelas
// are green. A status without a case, such as kAnaliseDeferidaDispensa, ends in SemIcone, which
// gives its row no icon and makes Legenda return an empty caption.
int IndiceDoIcone(int idStatus)
{
    switch (idStatus) {
    case s::kAnaliseNaoAtendida:
        return Cinza;
    case s::kAnaliseDeferidaServico:
    case s::kAnaliseDeferida12Parcelas:
        return Verde;
    case s::kAnaliseIndeferida:
        return Amarelo;
    case s::kAnaliseRejeitada:
        return Vermelho;
    case s::kAnaliseAuditada:
        return Azul;
    default:
        return SemIcone;
    }
}

QIcon Bola(int indice)
{
    // SemIcone itself is 5, one past the last entry of kIcones, so it has to be caught here before
    // the table is read. The empty icon leaves the row without a ball.
    if (indice < 0 || indice >= SemIcone)
        return {};
    QPixmap imagem(14, 14);
    // A new QPixmap has undefined contents; without this fill the corners around the circle could
    // show anything.
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(kIcones[indice].cor);
    // A circle of 12 in a square of 14 leaves one pixel on each side, so the smoothed edge is not
    // cut off.
    pintor.drawEllipse(1, 1, 12, 12);
    return QIcon(imagem);
}

// An invalid date, which is how a request not yet attended shows its dtAtendida, becomes an empty
// cell.
QString Data(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
QString DataHora(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// A memo that is blank or holds nothing but white space yields an invalid QVariant instead of an
// empty string, so the procedures can tell "no observation" from a text.
QVariant TextoOuNulo(const QPlainTextEdit* memo)
{
    const QString texto = memo->toPlainText().trimmed();
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

// QButtonGroup::checkedId() gives -1 when nothing is checked, and the lower bound turns that into
// 0. Option 1 gives kAnaliseRejeitada, option 5 is past the table and gives 0 as well.
int TfrmSolicitacaoAnaliseOS::StatusDaOpcao(int opcao)
{
    return opcao >= 0 && opcao < int(std::size(kOpcoes)) ? kOpcoes[opcao].idStatus : 0;
}

// Goes through the same mapping as the row icons, so caption and colour cannot disagree:
// kAnaliseAuditada maps to index 2, whose caption is "Auditada".
QString TfrmSolicitacaoAnaliseOS::Legenda(int idStatus)
{
    const int indice = IndiceDoIcone(idStatus);
    return indice == SemIcone ? QString() : QString::fromUtf8(kIcones[indice].legenda);
}

// Builds the widgets, connects them to the click methods and ends with the decision panel folded.
// The region and branch boxes stay empty here; FormShow fills them.
TfrmSolicitacaoAnaliseOS::TfrmSolicitacaoAnaliseOS(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmSolicitacaoAnaliseOS"));
    setWindowTitle(QStringLiteral("Solicitações de Análises de OS's"));
    // ExibeAtendimento gives the window a fixed size, so a maximise button would have nothing to
    // do and is taken out of the flags.
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint) &
                   ~Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    // The filters.
    auto* filtros = new QGridLayout;
    const auto combo = [this](const char* nome) {
        auto* cbb = new QComboBox(this);
        cbb->setObjectName(QString::fromLatin1(nome));
        return cbb;
    };
    cbbFiltrarPor = combo("cbbFiltrarPor");
    for (const char* filtro : kFiltros)
        cbbFiltrarPor->addItem(QString::fromUtf8(filtro));
    cbbRegional = combo("cbbRegional");
    cbbFilial = combo("cbbFilial");
    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    edtDtIni = new exq::MaskedEdit(exq::EditMask::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    lblAte = new QLabel(QStringLiteral("Até"), this);
    lblAte->setObjectName(QStringLiteral("lblAte"));
    edtDtFim = new exq::MaskedEdit(exq::EditMask::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    btnAtualizar = exq::controles::Botao(this, "btnAtualizar", QStringLiteral("Atualizar Lista"));
    filtros->addWidget(new QLabel(QStringLiteral("Filtrar Por:"), this), 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Regional:"), this), 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Filial:"), this), 0, 2);
    // The label spans three columns because it heads the start field, "Até" and the end field, or
    // the order number alone when the filter is PorOS.
    filtros->addWidget(lblData, 0, 3, 1, 3);
    filtros->addWidget(cbbFiltrarPor, 1, 0);
    filtros->addWidget(cbbRegional, 1, 1);
    filtros->addWidget(cbbFilial, 1, 2);
    filtros->addWidget(edtDtIni, 1, 3);
    filtros->addWidget(lblAte, 1, 4);
    filtros->addWidget(edtDtFim, 1, 5);
    filtros->addWidget(btnAtualizar, 1, 6);
    layout->addLayout(filtros);

    // The list.
    LSV = exq::controles::ListaDeLinhas(
        this, "LSV",
        {QStringLiteral("Dt. Solicitação"), QStringLiteral("Dt.Atendida"), QStringLiteral("Contrato"),
         QStringLiteral("Nº OS"), QStringLiteral("Tipo de OS"), QStringLiteral("Dt. OS"),
         QStringLiteral("Dt. Falecimento"), QStringLiteral("Falecido"), QStringLiteral("Status Análise"),
         QStringLiteral("Usuário"), QStringLiteral("Filial Usuário"), QStringLiteral("Status Financeiro")});
    // The rows keep the order of the query, with priority requests on top; a click on the header
    // does not change it.
    LSV->header()->setSectionsClickable(false);
    LSV->setColumnWidth(DtSolicitacao, 120);
    LSV->setColumnWidth(Falecido, 200);
    LSV->setToolTip(QStringLiteral("Duplo Clique : Visualizar Informações\nBotão Direot : Mais Opções"));
    // With this policy the list emits customContextMenuRequested instead of handling the right
    // click itself; the connection further down answers it with PopupMenu1.
    LSV->setContextMenuPolicy(Qt::CustomContextMenu);
    exq::controles::SelecionaAoEntrar(LSV);
    layout->addWidget(LSV, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MarcarComoNoAtendida1 = PopupMenu1->addAction(QStringLiteral("Marcar Como Não Atendida"));
    MarcarComoNoAtendida1->setObjectName(QStringLiteral("MarcarComoNoAtendida1"));
    VisualizarInformaes1 = PopupMenu1->addAction(QStringLiteral("Visualizar Informações"));
    VisualizarInformaes1->setObjectName(QStringLiteral("VisualizarInformaes1"));

    // The legend and the toggle of the decision panel.
    auto* rodape = new QHBoxLayout;
    pnlLegenda = new QWidget(this);
    pnlLegenda->setObjectName(QStringLiteral("pnlLegenda"));
    auto* legenda = new QHBoxLayout(pnlLegenda);
    legenda->setContentsMargins(0, 0, 0, 0);
    legenda->addWidget(new QLabel(QStringLiteral("Legenda: "), pnlLegenda));
    // SemIcone serves as the count, so a new entry in kIcones shows up in the legend without a
    // change here.
    for (int i = 0; i < SemIcone; ++i) {
        auto* icone = new QLabel(pnlLegenda);
        icone->setPixmap(Bola(i).pixmap(14, 14));
        auto* texto = new QLabel(QString::fromUtf8(kIcones[i].legenda), pnlLegenda);
        texto->setObjectName(QStringLiteral("lblLegenda%1").arg(i));
        legenda->addWidget(icone);
        legenda->addWidget(texto);
    }
    legenda->addStretch(1);
    rodape->addWidget(pnlLegenda, 1);
    btnMensagens = exq::controles::Botao(this, "btnMensagens", QStringLiteral("Atendimento"));
    rodape->addWidget(btnMensagens);
    layout->addLayout(rodape);

    // The decision panel, below the collapsed height.
    rgOpcoes = new QGroupBox(QStringLiteral("Opções de Atendimento"), this);
    rgOpcoes->setObjectName(QStringLiteral("rgOpcoes"));
    // Lets the box itself hold the keyboard focus, which ExibeAtendimento and btnFinalizaClick
    // both send to it.
    rgOpcoes->setFocusPolicy(Qt::StrongFocus);
    auto* colunas = new QGridLayout(rgOpcoes);
    opcoes = new QButtonGroup(this);
    // In an exclusive group the user cannot uncheck the chosen button by clicking it again;
    // LimpaAtendimento has to lift this to empty the choice.
    opcoes->setExclusive(true);
    for (int i = 0; i < int(std::size(kOpcoes)); ++i) {
        auto* opcao = new QRadioButton(QString::fromUtf8(kOpcoes[i].texto), rgOpcoes);
        opcao->setObjectName(QStringLiteral("rbOpcao%1").arg(i));
        // The id is the index in kOpcoes, so checkedId() can be handed straight to StatusDaOpcao.
        opcoes->addButton(opcao, i);
        colunas->addWidget(opcao, i / 3, i % 3);
    }
    layout->addWidget(rgOpcoes);
    lblObs = new QLabel(QStringLiteral("Observação"), this);
    lblObs->setObjectName(QStringLiteral("lblObs"));
    layout->addWidget(lblObs);
    edtObs = new QPlainTextEdit(this);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    // Tab moves on to the next control instead of putting a tab character into the observation.
    edtObs->setTabChangesFocus(true);
    edtObs->setFixedHeight(80);
    layout->addWidget(edtObs);
    auto* acoes = new QHBoxLayout;
    acoes->addStretch(1);
    btnAuditar = exq::controles::Botao(this, "btnAuditar", QStringLiteral("Marcar C/ Auditado"));
    btnFinaliza = exq::controles::Botao(this, "btnFinaliza", QStringLiteral("Finalizar Análise"));
    acoes->addWidget(btnAuditar);
    acoes->addWidget(btnFinaliza);
    layout->addLayout(acoes);

    // What the request keeps of the observation: longer text is cut as it is typed.
    connect(edtObs, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = edtObs->toPlainText();
        if (texto.size() <= s::kTamanhoObservacaoAnalise)
            return;
        // Setting the text emits textChanged again, but the second pass finds the length at the
        // limit and returns, so the handler does not loop. The cursor is moved afterwards because
        // setPlainText puts it back at the start, and further typing would land there.
        edtObs->setPlainText(texto.left(s::kTamanhoObservacaoAnalise));
        edtObs->moveCursor(QTextCursor::End);
    });
    // activated is emitted for a choice made by the user, not for setCurrentIndex. Code that
    // changes one of these boxes therefore has to call the matching click method itself, as
    // FormShow does for the filter.
    connect(cbbRegional, &QComboBox::activated, this, [this] { cbbRegionalClick(); });
    connect(cbbFiltrarPor, &QComboBox::activated, this, [this] { cbbFiltrarPorClick(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(edtDtIni, &QLineEdit::returnPressed, this, [this] { btnAtualizarClick(); });
    connect(edtDtFim, &QLineEdit::returnPressed, this, [this] { btnAtualizarClick(); });
    connect(btnFinaliza, &QPushButton::clicked, this, [this] { btnFinalizaClick(); });
    connect(btnAuditar, &QPushButton::clicked, this, [this] { btnAuditarClick(); });
    connect(btnMensagens, &QPushButton::clicked, this, [this] { btnMensagensClick(); });
    connect(MarcarComoNoAtendida1, &QAction::triggered, this, [this] { MarcarComoNoAtendida1Click(); });
    connect(VisualizarInformaes1, &QAction::triggered, this, [this] { VisualizarInformaes1Click(); });
    connect(LSV, &QTreeWidget::itemDoubleClicked, this, [this] { LSVDblClick(); });
    // A scroll area reports this position in the coordinates of its viewport, so the viewport does
    // the mapping; using the list itself would shift the menu by the height of the header.
    connect(LSV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { PopupMenu1->popup(LSV->viewport()->mapToGlobal(ponto)); });
    // Has to come after the panel's widgets and btnMensagens are created, since it uses them all.
    ExibeAtendimento(false);
}

// Brings the filters to their starting state. It does not call MontaLista: the rows are read once
// the user presses "Atualizar Lista" or Enter in a date field.
void TfrmSolicitacaoAnaliseOS::FormShow()
{
    TfrmSimples::FormShow();
    // The regions come first because MontaFilial reads the region chosen in that box to narrow the
    // branches.
    MontaRegional();
    MontaFilial();
    cbbFiltrarPor->setCurrentIndex(NaoAtendidas);
    // setCurrentIndex does not emit activated, so the label, the mask and the visible fields are
    // brought in line by this direct call.
    cbbFiltrarPorClick();
    ExibeAtendimento(false);
    // Comes after ExibeAtendimento, which changes the size that the centring is computed from.
    Centraliza();
    // Today is taken from the server, so a workstation with a wrong clock still starts on the
    // right day. It is written after the filter call, when the start field has its date mask.
    const QString hoje = Local->DataServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    edtDtIni->setTexto(hoje);
    edtDtFim->setTexto(hoje);
}

// Does nothing when the screen is not inside an MDI area. The offset is half of the free space: a
// window 1000 wide in a viewport of 1400 goes to x 200. In a viewport of 900 the result would be
// -50, and the lower limit of 0 keeps the left edge and the title bar in reach.
void TfrmSolicitacaoAnaliseOS::Centraliza()
{
    QMdiSubWindow* janela = mdiSubWindow();
    QMdiArea* area = janela ? janela->mdiArea() : nullptr;
    if (!area)
        return;
    const QSize cliente = area->viewport()->size();
    janela->move(std::max(0, (cliente.width() - janela->width()) / 2),
                 std::max(0, (cliente.height() - janela->height()) / 2));
}

// The base class gets the key first; Escape closes the screen when the base has not already used
// it.
bool TfrmSolicitacaoAnaliseOS::FormKeyDown(QKeyEvent* event)
{
    if (TfrmSimples::FormKeyDown(event))
        return true;
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

// The first entry stands for all regions. MontaFilial and MontaLista apply a region when its key
// is above zero, so that entry must not have a positive key.
void TfrmSolicitacaoAnaliseOS::MontaRegional()
{
    Local->MontaCbb(QStringLiteral("-- TODAS AS REGIONAIS"), QStringLiteral("idRegional"), QStringLiteral("nmRegional"),
                    cbbRegional, QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"));
}

// Refills the branches for the chosen region. With region 3 the query gains "WHERE idRegional =
// :regional" bound to 3; without one it lists them all. The ORDER BY is added last because the
// WHERE must stand before it.
void TfrmSolicitacaoAnaliseOS::MontaFilial()
{
    QString sql = QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial");
    exq::db::SqlParams params;
    if (const int regional = Local->CbbChave(cbbRegional); regional > 0) {
        sql += QStringLiteral(" WHERE idRegional = :regional");
        params.add(QStringLiteral(":regional"), regional);
    }
    sql += QStringLiteral(" ORDER BY nmFilial");
    Local->MontaCbb(QStringLiteral("-- TODAS AS FILIAIS"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    cbbFilial, sql, params);
}

void TfrmSolicitacaoAnaliseOS::cbbRegionalClick()
{
    MontaFilial();
}

// The start field does double duty: a date with the date mask, or an order number with no mask.
// The combo tells the wanted mode and the field's own mask tells the present one, so no extra flag
// has to be kept.
void TfrmSolicitacaoAnaliseOS::cbbFiltrarPorClick()
{
    const bool porOS = cbbFiltrarPor->currentIndex() == PorOS;
    const bool eraOS = edtDtIni->mascara().vazia();
    lblData->setText(porOS ? QStringLiteral("Número da OS (Obrigatório):")
                           : QStringLiteral("Data da Solicitação (Obrigatório):"));
    // Switching between two date filters leaves both at false, and the dates typed by the user
    // survive. The mask is changed when the mode really changes.
    if (porOS != eraOS) {
        edtDtIni->setMascara(porOS ? QString() : exq::EditMask::Data);
        // Coming back from an order number, the field still holds that number. The end date was
        // merely hidden meanwhile, so it is copied over as a valid start.
        if (!porOS)
            edtDtIni->setTexto(edtDtFim->Texto());
    }
    lblAte->setVisible(!porOS);
    edtDtFim->setVisible(!porOS);
}

// Gives a number above zero or nothing. " 1234 " gives 1234; blank, "12a", "0", "-5" and a number
// too large for int all give nullopt.
std::optional<int> TfrmSolicitacaoAnaliseOS::NumeroDaOS()
{
    bool ok = false;
    const int numero = edtDtIni->Texto().trimmed().toInt(&ok);
    if (ok && numero > 0)
        return numero;
    return std::nullopt;
}

// Checks the fields that the current filter uses and reads the list when they hold. The first
// failing check shows its message, puts the focus in the field concerned and leaves the present
// list as it is.
void TfrmSolicitacaoAnaliseOS::btnAtualizarClick()
{
    const auto erro = [this](const QString& mensagem, QWidget* campo) {
        Local->MSG_OK(mensagem, true);
        campo->setFocus();
    };
    if (cbbFiltrarPor->currentIndex() == PorOS) {
        // Told apart from an invalid number so that a blank field gets the message that the number
        // is required.
        if (edtDtIni->Texto().trimmed().isEmpty())
            return erro(QStringLiteral("O Número da OS é Obrigatório!"), edtDtIni);
        if (!NumeroDaOS())
            return erro(QStringLiteral("Informe um número de OS válido!"), edtDtIni);
    } else {
        if (!Local->ValidaData(edtDtIni->Texto(), true))
            return erro(QStringLiteral("A data inicial é inválida!"), edtDtIni);
        if (!Local->ValidaData(edtDtFim->Texto(), true))
            return erro(QStringLiteral("A data final é inválida!"), edtDtFim);
    }
    MontaLista();
}

void TfrmSolicitacaoAnaliseOS::MontaLista()
{
    // An order without a contract survives through the LEFT JOIN and shows "Particular". Two
    // branches are joined: F is where the order was registered and is what the filters test, FU is
    // the branch of the requesting user and is what the column shows. The closing "1 = 1" lets
    // each later condition start with AND.
    QString sql = QStringLiteral(
        "SELECT S.*, COALESCE(C.cdContrato, 'Particular') AS cdContrato, O.cdOS, O.dtOS, O.idContrato, P.nmPessoa, "
        "U.nmUsuario, PF.dtFalecimento, TS.nmTipoOS, SA.nmStatusAnalise, FU.nmFilial, SF.nmStatusFinanceiro "
        "FROM funAnaliseOS S "
        "JOIN funOS O ON O.idOS = S.idOS "
        "JOIN vwUsuario U ON U.idUsuario = S.idUsuarioSolicita "
        "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaFalecida "
        "JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
        "JOIN funTipoOS TS ON TS.idTipoOS = O.idTipoOS "
        "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro "
        "JOIN tbgFilial FU ON FU.idFilial = U.idFilial "
        "JOIN funStatusAnalise SA ON SA.idStatusAnalise = S.idStatus "
        "JOIN funStatusFinanceiro SF ON SF.idStatusFinanceiroOS = S.idStatusFinanceiro "
        "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato "
        "WHERE 1 = 1");
    exq::db::SqlParams params;
    // Adds the condition and its bound value in one step, so a placeholder cannot enter the SQL
    // without its parameter.
    const auto condicao = [&](const char* texto, const char* nome, const QVariant& valor) {
        sql += QLatin1String(texto);
        params.add(QLatin1String(nome), valor);
    };
    const int filtro = cbbFiltrarPor->currentIndex();
    // A search by order number ignores region, branch and dates, so the order's requests are found
    // wherever and whenever they were made.
    if (filtro == PorOS) {
        // The other actions also call this method without btnAtualizarClick's checks; the 0 gives
        // the parameter a value when the field holds no usable number.
        condicao(" AND O.cdOS = :cdOS", ":cdOS", NumeroDaOS().value_or(0));
    } else {
        if (const int regional = Local->CbbChave(cbbRegional); regional > 0)
            condicao(" AND F.idRegional = :regional", ":regional", regional);
        if (const int filial = Local->CbbChave(cbbFilial); filial > 0)
            condicao(" AND F.idFilial = :filial", ":filial", filial);
        // Indexed by Filtro from NaoAtendidas to Auditadas; PorOS is dealt with above and has no
        // entry. The first three test flRejeitada, while the two audit filters look at the dates
        // alone.
        static const char* const kCondicoes[] = {
            " AND S.dtAtendida IS NULL AND S.flRejeitada = 0",
            " AND S.dtAtendida IS NOT NULL AND S.flRejeitada = 0",
            " AND S.dtAtendida IS NOT NULL AND S.flRejeitada = 1",
            " AND S.dtAtendida IS NOT NULL AND S.dtAuditado IS NULL",
            " AND S.dtAtendida IS NOT NULL AND S.dtAuditado IS NOT NULL",
        };
        if (filtro >= 0 && filtro < int(std::size(kCondicoes)))
            sql += QLatin1String(kCondicoes[filtro]);
        // For days 1 to 5 of a month the bounds are midnight of day 1, included, and midnight of
        // day 6, excluded. A request made at 23:30 on day 5 is listed; comparing with day 5 itself
        // would lose it.
        const QDate inicio = QDate::fromString(edtDtIni->Texto(), QStringLiteral("dd/MM/yyyy"));
        const QDate fim = QDate::fromString(edtDtFim->Texto(), QStringLiteral("dd/MM/yyyy"));
        // The whole last day: the bound is the next day's start, exclusive.
        condicao(" AND S.dtSolicitacao >= :inicio", ":inicio", QDateTime(inicio, QTime(0, 0)));
        condicao(" AND S.dtSolicitacao < :fim", ":fim", QDateTime(fim.addDays(1), QTime(0, 0)));
    }
    // Priority requests first, then the oldest waiting. idAnalise settles equal times, so the
    // order does not vary between two readings.
    sql += QStringLiteral(" ORDER BY S.flPrioridade DESC, S.dtSolicitacao, S.idAnalise");
    Local->SalvaTextoSQL(sql, QStringLiteral("SolicitacoesDeAnalisesDeOS_MontaQry.SQL"), QString(), params);

    // Every row is read before the list changes, off the window's thread with the progress line
    // and "Cancelar": a cancelled or failing reading leaves the list as it was.
    const auto lidas = exq::reports::LeLinhasDaTelaOuMostraErro(this, {{sql, params}});
    if (!lidas)
        return;
    // One query was handed over, so its rows are in the first result.
    exq::reports::LinhasLidas q(*lidas->front());
    const auto inteiro = [&](const char* coluna) { return int(q.integer(QLatin1String(coluna))); };
    const auto texto = [&](const char* coluna) { return q.text(QLatin1String(coluna)).trimmed(); };
    const auto instante = [&](const char* coluna) { return exq::db::asDateTime(q.value(QLatin1String(coluna))); };
    // Holds the keys and the cell texts of a row together until the whole result is converted and
    // the list can be replaced.
    struct Mostrada {
        Linha linha;
        QStringList textos;
    };
    std::vector<Mostrada> linhas;
    while (q.next()) {
        Mostrada m;
        m.linha = {inteiro("idAnalise"), inteiro("idStatus"), inteiro("idOS"), inteiro("idContrato")};
        // The position of a text is its column, so this order has to match the Coluna enum and the
        // headings given to the list in the constructor.
        m.textos = {Data(instante("dtSolicitacao")),
                    Data(instante("dtAtendida")),
                    texto("cdContrato"),
                    texto("cdOS"),
                    texto("nmTipoOS"),
                    DataHora(instante("dtOS")),
                    DataHora(instante("dtFalecimento")),
                    texto("nmPessoa"),
                    texto("nmStatusAnalise"),
                    texto("nmUsuario"),
                    texto("nmFilial"),
                    texto("nmStatusFinanceiro")};
        linhas.push_back(std::move(m));
    }
    // The tree and qryLista are emptied and refilled together. The actions look up in qryLista the
    // key they read from the tree, and a row missing from it would be passed over. Ticks and
    // selection are lost here.
    LSV->clear();
    qryLista.clear();
    for (const Mostrada& m : linhas) {
        auto* item = new QTreeWidgetItem(LSV, m.textos);
        // The key travels with the item, so finding the row does not depend on its position.
        item->setData(DtSolicitacao, kChave, m.linha.idAnalise);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The flag alone shows no box; it appears once the item has a check state.
        item->setCheckState(DtSolicitacao, Qt::Unchecked);
        item->setIcon(DtSolicitacao, Bola(IndiceDoIcone(m.linha.idStatus)));
        qryLista.push_back(m.linha);
    }
}

// Returns a copy, so the caller's row stays valid after MontaLista clears qryLista.
std::optional<TfrmSolicitacaoAnaliseOS::Linha> TfrmSolicitacaoAnaliseOS::Localiza(int idAnalise) const
{
    for (const Linha& l : qryLista)
        if (l.idAnalise == idAnalise)
            return l;
    return std::nullopt;
}

// Collects the keys of the ticked rows from top to bottom. A tick is independent of the selection:
// a highlighted row without a tick is not included.
QList<int> TfrmSolicitacaoAnaliseOS::Marcadas() const
{
    QList<int> chaves;
    for (int i = 0; i < LSV->topLevelItemCount(); ++i)
        if (LSV->topLevelItem(i)->checkState(DtSolicitacao) == Qt::Checked)
            chaves << LSV->topLevelItem(i)->data(DtSolicitacao, kChave).toInt();
    return chaves;
}

void TfrmSolicitacaoAnaliseOS::LimpaAtendimento()
{
    // An exclusive group refuses to uncheck its checked button, so the rule is lifted for the
    // moment and restored right after.
    opcoes->setExclusive(false);
    if (QAbstractButton* marcada = opcoes->checkedButton())
        marcada->setChecked(false);
    opcoes->setExclusive(true);
    edtObs->clear();
}

// Takes exactly one ticked request, still unattended as loaded, and a chosen option, tested in
// that order. The option may be missing because the panel is folded, since the action does not
// open it.
void TfrmSolicitacaoAnaliseOS::btnFinalizaClick()
{
    const QList<int> marcadas = Marcadas();
    if (marcadas.size() != 1) {
        Local->MSG_OK(marcadas.isEmpty() ? QStringLiteral("Escolha a Solicitação na qual deseja Atender!")
                                         : QStringLiteral("Escolha apenas UMA Solicitação na qual deseja Atender!"),
                      true);
        LSV->setFocus();
        return;
    }
    const std::optional<Linha> linha = Localiza(marcadas.constFirst());
    // This tests the status as it was when the list was read. A decision made elsewhere since then
    // is noticed by the procedure, and FinalizaAnalise reports it.
    if (!linha || linha->idStatus != s::kAnaliseNaoAtendida) {
        Local->MSG_OK(QStringLiteral("Esta Análise Já foi Atendida! Não se pode atender novamente."), true);
        return;
    }
    // A decision without an option names no status: nothing is written.
    if (StatusDaOpcao(opcoes->checkedId()) == 0) {
        Local->MSG_OK(QStringLiteral("Escolha uma das Opções de Atendimento!"), true);
        if (rgOpcoes->isVisible())
            rgOpcoes->setFocus();
        return;
    }
    FinalizaAnalise(linha->idAnalise);
    // Runs whatever the result was, so a request that somebody else decided shows its new status.
    // The option and the observation are cleared as well, so they do not carry over to the next
    // request.
    MontaLista();
    LimpaAtendimento();
}

// Expects an option to be chosen, which btnFinalizaClick has checked; otherwise the status sent
// would be 0. It shows the outcome itself, so the caller has no message to add.
TfrmSolicitacaoAnaliseOS::Resultado TfrmSolicitacaoAnaliseOS::FinalizaAnalise(int idAnalise)
{
    const int idStatus = StatusDaOpcao(opcoes->checkedId());
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(s::kSPUFunAnaliseOS));
    // The flag @flRejeitada is true for kAnaliseRejeitada alone. kAnaliseIndeferida is sent with
    // false and is told apart by its status. The time of the decision is the server's.
    sp.setParam(QStringLiteral("@idAnalise"), idAnalise)
        .setParam(QStringLiteral("@idUsuarioAtende"), Local->idUsuario)
        .setParam(QStringLiteral("@dtAtendida"), Local->DataServidor())
        .setParam(QStringLiteral("@flRejeitada"), idStatus == s::kAnaliseRejeitada)
        .setParam(QStringLiteral("@idStatus"), idStatus)
        .setParam(QStringLiteral("@dsSUPER"), TextoOuNulo(edtObs))
        .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin);
    sp.ExecProc();
    // A return of -1 means that the decision was not recorded. The Conflito output then separates
    // a request already decided, with the value 1, from other failures.
    if (sp.Retorno() != -1) {
        Local->MSG_OK(QStringLiteral("Atendimento Finalizado com Sucesso!"), false);
        return Resultado::Gravado;
    }
    // Another superintendent decided it since the list was read.
    if (sp.output(QStringLiteral("Conflito")).toInt() == 1) {
        Local->MSG_OK(QStringLiteral("Esta Análise Já foi Atendida! Não se pode atender novamente."), true);
        return Resultado::JaAtendida;
    }
    Local->MSG_OK(QStringLiteral("Tentativa de Finalizar Falhou!"), true);
    return Resultado::Falhou;
}

// Reopens a request through the same procedure that decides one, sending no attendance date, no
// observation, a false rejection flag and the unattended status. It acts on the ticked row, not on
// the one under the mouse when the menu opened.
void TfrmSolicitacaoAnaliseOS::MarcarComoNoAtendida1Click()
{
    const QList<int> marcadas = Marcadas();
    if (marcadas.size() != 1) {
        Local->MSG_OK(marcadas.isEmpty()
                          ? QStringLiteral("Escolha a Solicitação na qual deseja Marcar Como Não Atendida!")
                          : QStringLiteral("Escolha apenas UMA Solicitação na qual deseja Marcar Como Não Atendida!"),
                      true);
        LSV->setFocus();
        return;
    }
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(s::kSPUFunAnaliseOS));
    sp.setParam(QStringLiteral("@idAnalise"), marcadas.constFirst())
        .setParam(QStringLiteral("@idUsuarioAtende"), Local->idUsuario)
        .setParam(QStringLiteral("@dtAtendida"), QVariant())
        .setParam(QStringLiteral("@flRejeitada"), false)
        .setParam(QStringLiteral("@idStatus"), s::kAnaliseNaoAtendida)
        .setParam(QStringLiteral("@dsSUPER"), QVariant())
        .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        Local->MSG_OK(QStringLiteral("Tentativa de Atualizar Falhou!"), true);
    else
        Local->MSG_OK(QStringLiteral("Atendimento Atualizado com Sucesso!"), false);
    // The list is read again after a failure too, so the row shows what the database holds.
    MontaLista();
}

// Unlike a decision, an audit accepts several ticked requests. They all receive the same
// observation, which is why the memo is cleared after the loop and not inside it.
void TfrmSolicitacaoAnaliseOS::btnAuditarClick()
{
    const QList<int> marcadas = Marcadas();
    if (marcadas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Escolha a Solicitação na qual deseja Atender!"), true);
        LSV->setFocus();
        return;
    }
    for (const int idAnalise : marcadas) {
        const std::optional<Linha> linha = Localiza(idAnalise);
        // Auditing applies to the two grants named here. A ticked row with another status is
        // passed over without a message.
        if (linha &&
            (linha->idStatus == s::kAnaliseDeferidaServico || linha->idStatus == s::kAnaliseDeferida12Parcelas))
            AuditaAnalise(idAnalise);
    }
    // Reading the list again waits for the end of the loop, because Localiza looks up the
    // remaining keys in the rows loaded before.
    MontaLista();
    LimpaAtendimento();
}

// Sends the observation memo as the audit text. The message is shown per request, so auditing
// three of them shows three, and one refusal does not stop those that follow.
bool TfrmSolicitacaoAnaliseOS::AuditaAnalise(int idAnalise)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(s::kSPUFunAuditaAnaliseOS));
    sp.setParam(QStringLiteral("@idAnalise"), idAnalise)
        .setParam(QStringLiteral("@idUsuarioAudita"), Local->idUsuario)
        .setParam(QStringLiteral("@dtAuditado"), Local->DataServidor())
        .setParam(QStringLiteral("@dsAuditoria"), TextoOuNulo(edtObs));
    sp.ExecProc();
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Tentativa de Auditar falhou!"), true);
        return false;
    }
    Local->MSG_OK(QStringLiteral("Atendimento Auditado com Sucesso!"), false);
    return true;
}

// Works on the highlighted row and ignores the ticks, so details can be opened while other rows
// are ticked. With nothing highlighted it does nothing.
void TfrmSolicitacaoAnaliseOS::VisualizarInformaes1Click()
{
    const QList<QTreeWidgetItem*> selecionadas = LSV->selectedItems();
    if (selecionadas.isEmpty())
        return;
    const std::optional<Linha> linha = Localiza(selecionadas.constFirst()->data(DtSolicitacao, kChave).toInt());
    if (!linha)
        return;
    TfrmInformacoesAdicionaisAnalise informacoes;
    // The dialog receives its keys through these fields, so they are filled before exec() opens it
    // and waits.
    informacoes.idContrato = linha->idContrato;
    informacoes.idAnalise = linha->idAnalise;
    informacoes.idOS = linha->idOS;
    informacoes.exec();
}

void TfrmSolicitacaoAnaliseOS::LSVDblClick()
{
    VisualizarInformaes1Click();
}

void TfrmSolicitacaoAnaliseOS::btnMensagensClick()
{
    // isHidden() tells the panel's own state as set by setVisible, whether or not the window
    // around it is on screen.
    ExibeAtendimento(rgOpcoes->isHidden());
}

// Folds or unfolds the decision panel. The widgets change first, then the window takes its new
// fixed size, 980 by 416 or 980 by 598, and last the MDI frame is fitted to it.
void TfrmSolicitacaoAnaliseOS::ExibeAtendimento(bool exibe)
{
    for (QWidget* w : std::initializer_list<QWidget*>{rgOpcoes, lblObs, edtObs, btnFinaliza, btnAuditar})
        w->setVisible(exibe);
    btnMensagens->setIcon(style()->standardIcon(exibe ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    setFixedSize(kLargura, exibe ? kAlturaAtendimento : kAlturaLista);
    // There is no MDI window yet when the constructor calls this, nor when the screen runs outside
    // an MDI area.
    if (QMdiSubWindow* janela = mdiSubWindow())
        janela->adjustSize();
    if (exibe)
        rgOpcoes->setFocus();
}
