/*
 * Lists the service orders under claim analysis in the branches the user may see, and lets the
 * user record a new status with a note, view the attached documents or open the order. FormShow
 * fills the filters and then the list; Atualizar reads the list again. Each row carries its
 * analysis id, order id and status, and the button handlers take them from the selected row.
 * Atendimento opens a panel and locks the list until Gravar records the change through
 * MudaStatusSinistro or the panel is cancelled. The rights to attend and to open an order are
 * tested on showing and again on each click.
 */
#include "supervision/screens/ufrmAnaliseSinistro.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LinhasLidas.h"
#include "core/frames/ReportScreen.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "supervision/DocumentosOS.h"
#include "supervision/MesaSinistro.h"
#include "supervision/Public.h"
#include "supervision/screens/AberturaDaOS.h"
#include "supervision/screens/ufrmVisualizaArquivo.h"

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
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

EXQ_REGISTER_SCREEN(TfrmAnaliseSinistro)

namespace {

namespace s = exq::supervision;

// Runs during static initialisation, before the screen is built, so both operations are registered
// even if it is not opened. The constant exists only to trigger the calls.
const bool registradoUfrmAnaliseSinistro = [] {
    exq::direitos::RegistraOperacao(TfrmAnaliseSinistro::kDireitoRevisarOS, QStringLiteral("Sinistros: Revisar OS"));
    exq::direitos::RegistraOperacao(TfrmAnaliseSinistro::kDireitoAtendimento,
                                    QStringLiteral("Sinistros: Atendimento de Análise"));
    return true;
}();

constexpr int kLargura = 900;
constexpr int kChave = Qt::UserRole; // idAnaliseSinistro of a row

// The options of "Opções de Atendimento" in the order shown, with the status each records.
struct Opcao {
    const char* texto;
    int idStatus;
};
// The position is the radio button's id and StatusDaOpcao turns it into the status: position 0
// records 4, position 4 records 8. Statuses 1, 5 and 7 are in the legend but cannot be chosen
// here. Reordering moves the buttons but keeps each text with its status.
constexpr Opcao kOpcoes[] = {
    {"Com Pendência", 4}, {"Na Seguradora", 3}, {"Cartão Enviado", 6}, {"Seguro Pago", 2}, {"Encerrado", 8},
};

// The legend by status id, 1 to 8, with the colour of its icon.
struct Status {
    const char* legenda;
    QColor cor;
};
// The position is the status id less one: id 1 is entry 0, id 8 is entry 7. Icone and Legenda both
// rely on it, so removing or moving an entry would give other ids the wrong text and colour.
const Status kStatus[] = {
    {"Não Atendida", QColor(0x9E, 0x9E, 0x9E)},  {"Seguro Pago", QColor(0x2E, 0x7D, 0x32)},
    {"Na Seguradora", QColor(0x15, 0x65, 0xC0)}, {"Com Pendência", QColor(0xEF, 0x6C, 0x00)},
    {"Finalizado", QColor(0x00, 0x4D, 0x40)},    {"Cartão Enviado", QColor(0x6A, 0x1B, 0x9A)},
    {"Revisada", QColor(0xF9, 0xA8, 0x25)},      {"Encerrado", QColor(0x21, 0x21, 0x21)},
};
constexpr int kQtdStatus = int(std::size(kStatus));

// The icon of a status: a ball of its colour; none for a status outside the table.
QIcon Icone(int idStatus)
{
    // Keeps the index idStatus - 1 within the table: 0 and 9 both give an empty icon, so such a
    // row stays in the list without a ball.
    if (idStatus < 1 || idStatus > kQtdStatus)
        return {};
    QPixmap imagem(14, 14);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(kStatus[idStatus - 1].cor);
    pintor.drawEllipse(1, 1, 12, 12);
    return QIcon(imagem);
}

QString Data(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The row as the list shows it.
struct Linha {
    int idAnaliseSinistro = 0;
    int idOS = 0;
    int idStatus = 0;
    QString dtAtualizado, cdOS, nmPessoa, dtOS, dtFalecimento, dsDescricao;
};

} // namespace

QString TfrmAnaliseSinistro::Legenda(int idStatus)
{
    return idStatus >= 1 && idStatus <= kQtdStatus ? QString::fromUtf8(kStatus[idStatus - 1].legenda) : QString();
}

// Zero means no option: QButtonGroup::checkedId gives -1 when nothing is checked, which falls
// outside the table, and btnGravarClick answers 0 by asking for a status. No option records 0
// itself.
int TfrmAnaliseSinistro::StatusDaOpcao(int opcao)
{
    return opcao >= 0 && opcao < int(std::size(kOpcoes)) ? kOpcoes[opcao].idStatus : 0;
}

TfrmAnaliseSinistro::TfrmAnaliseSinistro(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmAnaliseSinistro"));
    setWindowTitle(QStringLiteral("Ordens de Serviço em Análise"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint) &
                   ~Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    // The filters.
    auto* filtros = new QGridLayout;
    const auto rotulo = [&](const QString& texto, int coluna) {
        filtros->addWidget(new QLabel(texto, this), 0, coluna);
    };
    const auto combo = [this](const char* nome) {
        auto* cbb = new QComboBox(this);
        cbb->setObjectName(QString::fromLatin1(nome));
        return cbb;
    };
    cbbStatus = combo("cbbStatus");
    cbbRegional = combo("cbbRegional");
    cbbFilial = combo("cbbFilial");
    edtCodOs = new TIntegerEdt(this);
    edtCodOs->setObjectName(QStringLiteral("edtCodOs"));
    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(60);
    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    btnAtualizar = exq::controles::Botao(this, "btnAtualizar", QStringLiteral("Atualizar"));
    rotulo(QStringLiteral("Status"), 0);
    rotulo(QStringLiteral("Regional"), 1);
    rotulo(QStringLiteral("Filial"), 2);
    rotulo(QStringLiteral("Código O.S."), 3);
    filtros->addWidget(cbbStatus, 1, 0);
    filtros->addWidget(cbbRegional, 1, 1);
    filtros->addWidget(cbbFilial, 1, 2);
    filtros->addWidget(edtCodOs, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Nome do Falecido(a)"), this), 2, 0, 1, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Data Inicial da O.S."), this), 2, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Data Final da O.S."), this), 2, 3);
    filtros->addWidget(edtNome, 3, 0, 1, 2);
    filtros->addWidget(edtDtIni, 3, 2);
    filtros->addWidget(edtDtFim, 3, 3);
    filtros->addWidget(btnAtualizar, 3, 4);
    layout->addLayout(filtros);

    // The list.
    lvAnalise = exq::controles::ListaDeLinhas(this, "lvAnalise",
                                              {QStringLiteral("Solicitação"), QStringLiteral("O.S."),
                                               QStringLiteral("Falecido(a)"), QStringLiteral("Data O.S."),
                                               QStringLiteral("Falecimento"), QStringLiteral("Descrição"),
                                               QStringLiteral("idOS"), QStringLiteral("idStatus")});
    // Clicking a header does nothing: the rows stay in the order of the query, oldest dtAtualizado
    // first.
    lvAnalise->header()->setSectionsClickable(false);
    for (const auto& [coluna, largura] : {std::pair{Solicitacao, 95}, std::pair{OS, 70}, std::pair{Falecido, 230},
                                          std::pair{DataOS, 85}, std::pair{Falecimento, 85}})
        lvAnalise->setColumnWidth(coluna, largura);
    lvAnalise->setColumnHidden(ColunaIdOS, true);
    lvAnalise->setColumnHidden(ColunaIdStatus, true);
    // A selected row in the program's colour, the others white, focused or not.
    QPalette paleta = lvAnalise->palette();
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        paleta.setColor(grupo, QPalette::Base, Qt::white);
        paleta.setColor(grupo, QPalette::AlternateBase, Qt::white);
        // The Disabled group counts here: the list is disabled while the work panel is open, and
        // the row being attended must keep its colour.
        paleta.setColor(grupo, QPalette::Highlight, Local->CorSistema);
        paleta.setColor(grupo, QPalette::HighlightedText, Qt::white);
    }
    lvAnalise->setPalette(paleta);
    layout->addWidget(lvAnalise, 1);

    // The legend and the buttons below the list.
    auto* rodape = new QHBoxLayout;
    pnlLegenda = new QWidget(this);
    pnlLegenda->setObjectName(QStringLiteral("pnlLegenda"));
    auto* legenda = new QGridLayout(pnlLegenda);
    legenda->setContentsMargins(0, 0, 0, 0);
    for (int id = 1; id <= kQtdStatus; ++id) {
        auto* item = new QLabel(pnlLegenda);
        item->setObjectName(QStringLiteral("lblLegenda%1").arg(id));
        auto* linha = new QHBoxLayout;
        auto* icone = new QLabel(pnlLegenda);
        icone->setPixmap(Icone(id).pixmap(14, 14));
        item->setText(Legenda(id));
        linha->addWidget(icone);
        linha->addWidget(item);
        linha->addStretch(1);
        // Four entries to a line: id 4 goes to row 0, column 3, and id 5 to row 1, column 0.
        legenda->addLayout(linha, (id - 1) / 4, (id - 1) % 4);
    }
    rodape->addWidget(pnlLegenda, 1);
    btnAtendimento = exq::controles::Botao(this, "btnAtendimento", QStringLiteral("Atendimento"));
    btnAbrirOS = exq::controles::Botao(this, "btnAbrirOS", QStringLiteral("Revisar OS"), QStringLiteral("Revisar OS"));
    exq::direitos::SetTag(btnAtendimento, kDireitoAtendimento);
    exq::direitos::SetTag(btnAbrirOS, kDireitoRevisarOS);
    rodape->addWidget(btnAbrirOS);
    rodape->addWidget(btnAtendimento);
    layout->addLayout(rodape);

    // The work panel.
    pnlAtendimento = new QWidget(this);
    pnlAtendimento->setObjectName(QStringLiteral("pnlAtendimento"));
    auto* painel = new QVBoxLayout(pnlAtendimento);
    painel->setContentsMargins(0, 0, 0, 0);
    lblOS = new QLabel(pnlAtendimento);
    lblOS->setObjectName(QStringLiteral("lblOS"));
    painel->addWidget(lblOS);
    rgOpcoes = new QGroupBox(QStringLiteral("Opções de Atendimento"), pnlAtendimento);
    rgOpcoes->setObjectName(QStringLiteral("rgOpcoes"));
    auto* colunas = new QHBoxLayout(rgOpcoes);
    opcoes = new QButtonGroup(this);
    opcoes->setExclusive(true);
    for (int i = 0; i < int(std::size(kOpcoes)); ++i) {
        auto* opcao = new QRadioButton(QString::fromUtf8(kOpcoes[i].texto), rgOpcoes);
        opcao->setObjectName(QStringLiteral("rbOpcao%1").arg(i));
        opcoes->addButton(opcao, i);
        colunas->addWidget(opcao);
    }
    painel->addWidget(rgOpcoes);
    painel->addWidget(new QLabel(QStringLiteral("Observação"), pnlAtendimento));
    edtObs = new QPlainTextEdit(pnlAtendimento);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setTabChangesFocus(true);
    painel->addWidget(edtObs, 1);
    auto* acoes = new QHBoxLayout;
    acoes->addStretch(1);
    btnAnexos = exq::controles::Botao(pnlAtendimento, "btnAnexos", QStringLiteral("Ver Anexos"));
    btnGravar = exq::controles::Botao(pnlAtendimento, "btnGravar", QStringLiteral("Gravar"));
    acoes->addWidget(btnAnexos);
    acoes->addWidget(btnGravar);
    painel->addLayout(acoes);
    // As tall as the window grows when the panel opens, so the panel takes up the added space and
    // the list keeps roughly its size.
    pnlAtendimento->setFixedHeight(kAlturaAtendimento - kAlturaLista);
    pnlAtendimento->hide();
    layout->addWidget(pnlAtendimento);

    // The memo holds what the analysis and its history keep: longer text is cut as it is typed.
    connect(edtObs, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = edtObs->toPlainText();
        if (texto.size() <= s::kTamanhoDescricaoSinistro)
            return;
        // setPlainText emits textChanged again; that second pass finds the text within the limit
        // and returns at once. It also puts the cursor at the start, hence the move to the end.
        edtObs->setPlainText(texto.left(s::kTamanhoDescricaoSinistro));
        edtObs->moveCursor(QTextCursor::End);
    });
    // activated comes only from the user's choice, so filling the combo in MontaCbbRegional does
    // not trigger cbbRegionalChange.
    connect(cbbRegional, &QComboBox::activated, this, [this] { cbbRegionalChange(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnAtendimento, &QPushButton::clicked, this, [this] { btnAtendimentoClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnAnexos, &QPushButton::clicked, this, [this] { btnAnexosClick(); });
    connect(btnAbrirOS, &QPushButton::clicked, this, [this] { btnAbrirOSClick(); });
    setFixedSize(kLargura, kAlturaLista);
}

// The order counts: MontaCbbFilial reads the chosen region and MontaLista reads the three combos,
// so each is filled before it is used. FechaAtendimento follows to leave the list without a
// selection and the window at its short height. The rights are read again at each showing.
void TfrmAnaliseSinistro::FormShow()
{
    MontaCbbStatus();
    MontaCbbRegional();
    MontaCbbFilial();
    MontaLista();
    FechaAtendimento();
    btnAbrirOS->setEnabled(Local->TemDireito(kDireitoRevisarOS));
    btnAtendimento->setEnabled(Local->TemDireito(kDireitoAtendimento));
}

// The base class has first call on the key; Escape closes the window only when the base did not
// handle it.
bool TfrmAnaliseSinistro::FormKeyDown(QKeyEvent* event)
{
    if (TfrmSimples::FormKeyDown(event))
        return true;
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

void TfrmAnaliseSinistro::AjustaAltura(int altura)
{
    setFixedSize(kLargura, altura);
    // Inside an MDI area the frame around the window has a size of its own and must follow, or it
    // would keep the former height.
    if (QMdiSubWindow* janela = mdiSubWindow())
        janela->adjustSize();
}

// The names come from funSinistroStatus, while the icons and the legend use kStatus, so a status
// added to the table can be filtered here but gets no icon until kStatus has it too.
void TfrmAnaliseSinistro::MontaCbbStatus()
{
    Local->MontaCbb(QStringLiteral("--TODOS OS STATUS"), QStringLiteral("idStatus"), QStringLiteral("nmStatus"),
                    cbbStatus, QStringLiteral("SELECT idStatus, nmStatus FROM funSinistroStatus ORDER BY idStatus"));
}

// DISTINCT because the view gives rows by branch: a region with five branches would otherwise
// appear five times.
void TfrmAnaliseSinistro::MontaCbbRegional()
{
    Local->MontaCbb(QStringLiteral("--TODAS AS REGIONAIS"), QStringLiteral("idRegional"), QStringLiteral("nmRegional"),
                    cbbRegional,
                    QStringLiteral("SELECT DISTINCT idRegional, nmRegional FROM vwVisibilidadeFilialUsuario "
                                   "WHERE idUsuario = :usuario AND flFilialDesativada = 0 AND flEmpresaDesativada = 0 "
                                   "AND idRegional IS NOT NULL ORDER BY nmRegional"),
                    {{":usuario", Local->idUsuario}});
}

void TfrmAnaliseSinistro::MontaCbbFilial()
{
    QString sql = QStringLiteral("SELECT idFilial, nmFilial FROM vwVisibilidadeFilialUsuario "
                                 "WHERE idUsuario = :usuario AND flFilialDesativada = 0 AND flEmpresaDesativada = 0");
    exq::db::SqlParams params{{":usuario", Local->idUsuario}};
    // With no region chosen, the user's active branches of all regions are offered. The condition
    // and its parameter are added together, ahead of ORDER BY.
    if (const int regional = Local->CbbChave(cbbRegional); regional > 0) {
        sql += QStringLiteral(" AND idRegional = :regional");
        params.add(QStringLiteral(":regional"), regional);
    }
    sql += QStringLiteral(" ORDER BY nmFilial");
    Local->MontaCbb(QStringLiteral("--TODAS AS FILIAIS"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    cbbFilial, sql, params);
}

void TfrmAnaliseSinistro::cbbRegionalChange()
{
    MontaCbbFilial();
}

// Reads the analyses that match the filters and rebuilds the list. An empty filter adds no
// condition and the filled ones are joined with AND, so a code together with a region finds the
// order only if its branch is in that region. The values go as parameters, not as text in the SQL.
void TfrmAnaliseSinistro::MontaLista()
{
    // The LEFT JOIN keeps an order whose deceased has no tbgPessoaFisica row, with the death date
    // blank. The join on segVisibilidadeFilial drops the branches the user cannot see, whatever
    // the filters say.
    QString sql = QStringLiteral(
        "SELECT OS.cdOS, OS.idOS, P.nmPessoa, PF.dtFalecimento, OS.dtOS, AN.idStatus, F.nmFilial, AN.dtAtualizado, "
        "AN.dsDescricao, AN.idAnaliseSinistro "
        "FROM funAnaliseSinistro AN "
        "JOIN funOS OS ON OS.idOS = AN.idOS "
        "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida "
        "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
        "JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro "
        "JOIN segVisibilidadeFilial VF ON VF.idFilial = F.idFilial AND VF.idUsuario = :usuario "
        "WHERE OS.flOSDeMembro = 0");
    exq::db::SqlParams params{{":usuario", Local->idUsuario}};
    // Adds a condition and its parameter in one step, so that neither is left without the other.
    // Each text begins with AND, which works because the base query already has a WHERE.
    const auto condicao = [&](const char* texto, const char* nome, const QVariant& valor) {
        sql += QLatin1String(texto);
        params.add(QLatin1String(nome), valor);
    };
    if (cbbStatus->currentIndex() > 0)
        condicao(" AND AN.idStatus = :status", ":status", Local->CbbChave(cbbStatus));
    if (const int regional = Local->CbbChave(cbbRegional); regional > 0)
        condicao(" AND F.idRegional = :regional", ":regional", regional);
    if (const int filial = Local->CbbChave(cbbFilial); filial > 0)
        condicao(" AND F.idFilial = :filial", ":filial", filial);
    if (edtCodOs->Valor() > 0)
        condicao(" AND OS.cdOS = :cdOS", ":cdOS", edtCodOs->Valor());
    if (const QString nome = edtNome->text().trimmed(); !nome.isEmpty()) {
        // The search gives back its own SQL and parameters, and both have to be merged in; the
        // alias P must be the one the main query gives tbgPessoa.
        const exq::db::SqlCondition busca =
            exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QStringLiteral("tbgPessoa"),
                                                                 .column = QStringLiteral("nmPessoa"),
                                                                 .text = nome,
                                                                 .alias = QStringLiteral("P"),
                                                                 .parameter = QStringLiteral(":nome"),
                                                                 .everyCandidate = true});
        sql += QStringLiteral(" AND ") + busca.sql;
        for (const auto& [nomeParam, valor] : busca.params.items())
            params.add(nomeParam, valor);
    }
    // From midnight of the first day, so an order at 00:00 is in. With 01/03 to 31/03 the bounds
    // are >= 01/03 00:00 and < 01/04 00:00.
    if (const QDate inicio = edtDtIni->Valor().toDate(); inicio.isValid())
        condicao(" AND OS.dtOS >= :inicio", ":inicio", QDateTime(inicio, QTime(0, 0)));
    // The whole last day: the bound is the next day's start, exclusive.
    if (const QDate fim = edtDtFim->Valor().toDate(); fim.isValid())
        condicao(" AND OS.dtOS < :fim", ":fim", QDateTime(fim.addDays(1), QTime(0, 0)));
    sql += QStringLiteral(" ORDER BY AN.dtAtualizado, AN.idAnaliseSinistro");

    // Every row is read before the list changes, off the window's thread with the progress line
    // and "Cancelar": a cancelled or failing reading leaves the list as it was.
    const auto lidas = exq::reports::LeLinhasDaTelaOuMostraErro(this, {{sql, params}});
    if (!lidas)
        return;
    exq::reports::LinhasLidas q(*lidas->front());
    const auto inteiro = [&](const char* coluna) { return int(q.integer(QLatin1String(coluna))); };
    const auto texto = [&](const char* coluna) { return q.text(QLatin1String(coluna)).trimmed(); };
    const auto dia = [&](const char* coluna) { return Data(exq::db::asDate(q.value(QLatin1String(coluna)))); };
    std::vector<Linha> linhas;
    while (q.next())
        linhas.push_back({inteiro("idAnaliseSinistro"), inteiro("idOS"), inteiro("idStatus"), dia("dtAtualizado"),
                          texto("cdOS"), texto("nmPessoa"), dia("dtOS"), dia("dtFalecimento"), texto("dsDescricao")});
    // clear() deletes the items, so a pointer from Selecionada is no longer valid once this method
    // has rebuilt the list, and the selection is gone.
    lvAnalise->clear();
    for (const Linha& l : linhas) {
        auto* item = new QTreeWidgetItem(lvAnalise);
        item->setText(Solicitacao, l.dtAtualizado);
        item->setData(Solicitacao, kChave, l.idAnaliseSinistro);
        item->setIcon(Solicitacao, Icone(l.idStatus));
        item->setText(OS, l.cdOS);
        item->setText(Falecido, l.nmPessoa);
        item->setText(DataOS, l.dtOS);
        item->setText(Falecimento, l.dtFalecimento);
        item->setText(Descricao, l.dsDescricao);
        item->setText(ColunaIdOS, QString::number(l.idOS));
        // The status as it was read, which btnGravarClick later sends as idStatusAnterior so that
        // a change made by someone else can be noticed.
        item->setText(ColunaIdStatus, QString::number(l.idStatus));
    }
}

// Checks the typed text of both dates first because MontaLista skips a date it cannot convert, and
// a mistyped one would silently widen the list. The first bad field gets the message and the
// focus, and the list is not read.
void TfrmAnaliseSinistro::btnAtualizarClick()
{
    for (const auto& [campo, mensagem] : {std::pair{edtDtIni, "A Data Inicial Informada é Invalida"},
                                          std::pair{edtDtFim, "A Data Final Informada é Invalida"}}) {
        if (!Local->ValidaData(campo->Texto(), false)) {
            Local->MSG_OK(QString::fromUtf8(mensagem), true);
            campo->setFocus();
            return;
        }
    }
    MontaLista();
}

// Null when nothing is selected, the state FechaAtendimento leaves, so callers must test it. The
// list owns the item.
QTreeWidgetItem* TfrmAnaliseSinistro::Selecionada() const
{
    const QList<QTreeWidgetItem*> selecionadas = lvAnalise->selectedItems();
    return selecionadas.isEmpty() ? nullptr : selecionadas.constFirst();
}

// The selection goes too, so the next Atendimento starts from a fresh choice. A caller that still
// needs the row must read it before calling this.
void TfrmAnaliseSinistro::FechaAtendimento()
{
    AjustaAltura(kAlturaLista);
    pnlAtendimento->hide();
    btnAtendimento->setText(QStringLiteral("Atendimento"));
    btnAtendimento->setToolTip(QStringLiteral("Iniciar Atendimento de Análise de Sinistro"));
    lvAnalise->clearSelection();
    lvAnalise->setCurrentItem(nullptr);
    lblOS->clear();
    lvAnalise->setEnabled(true);
}

void TfrmAnaliseSinistro::btnAtendimentoClick()
{
    if (!Local->TemDireito(kDireitoAtendimento))
        return;
    // isHidden is the panel's own state; isVisible would also be false whenever the window itself
    // is not on screen.
    if (pnlAtendimento->isHidden()) {
        const QTreeWidgetItem* linha = Selecionada();
        if (!linha) {
            Local->MSG_OK(QStringLiteral("Selecione a OS que deseja Fazer o Atendimento!"), true);
            lvAnalise->setFocus();
            return;
        }
        AjustaAltura(kAlturaAtendimento);
        pnlAtendimento->show();
        btnAtendimento->setText(QStringLiteral("Cancelar"));
        btnAtendimento->setToolTip(QStringLiteral("Cancelar Atendimento de Análise de Sinistro"));
        lblOS->setText(QStringLiteral("Atendimento OS: ") + linha->text(OS));
        // Locked so that a click cannot move the selection away from the order named in lblOS.
        lvAnalise->setEnabled(false);
    } else {
        FechaAtendimento();
    }
}

// Takes the row from the selection, the status from the radio buttons and the description from the
// memo, and asks for either of the last two when it is missing. Each outcome except a failure
// closes the panel and reads the list again.
void TfrmAnaliseSinistro::btnGravarClick()
{
    const QTreeWidgetItem* linha = Selecionada();
    if (!Local->TemDireito(kDireitoAtendimento) || pnlAtendimento->isHidden() || !linha)
        return;
    const int idStatus = StatusDaOpcao(opcoes->checkedId());
    if (idStatus == 0) {
        Local->MSG_OK(QStringLiteral("Selecione o Novo Status!"), true);
        rgOpcoes->setFocus();
        return;
    }
    const QString descricao = edtObs->toPlainText();
    // Trimmed only for the test: spaces alone do not count as a description, but the text is sent
    // as typed.
    if (descricao.trimmed().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe uma breve Descrição!"), true);
        edtObs->setFocus();
        return;
    }
    // The status read with the row goes along with the new one: for a row at 4 with "Seguro Pago"
    // chosen, 4 is sent as the previous status and 2 as the new. If someone else changed that 4 in
    // the meantime, the result is AlteradoPorOutro.
    const s::ResultadoStatusSinistro r =
        s::MudaStatusSinistro(DM->ADOConnection1, {.idAnaliseSinistro = linha->data(Solicitacao, kChave).toInt(),
                                                   .idStatusAnterior = linha->text(ColunaIdStatus).toInt(),
                                                   .idStatusNovo = idStatus,
                                                   .descricao = descricao,
                                                   .idUsuario = Local->idUsuario});
    switch (r.situacao) {
    case s::StatusSinistroGravado::Gravado:
        // The panel is closed before the reading, so even a cancelled reading leaves the window
        // ready for another choice.
        FechaAtendimento();
        MontaLista();
        return;
    case s::StatusSinistroGravado::AlteradoPorOutro:
        // The row shown is not the analysis any more: nothing was written, the list is read again.
        Local->MSG_OK(QStringLiteral("O status desta O.S. foi alterado por outro usuário. A lista será atualizada."),
                      true);
        FechaAtendimento();
        MontaLista();
        return;
    case s::StatusSinistroGravado::Falhou:
        // The panel stays open with the option and the note kept, so Gravar can be pressed again.
        Local->MSG_OK(QStringLiteral("Erro ao Gravar os Dados"), true);
        return;
    }
}

void TfrmAnaliseSinistro::btnAnexosClick()
{
    const QTreeWidgetItem* linha = Selecionada();
    if (!linha)
        return;
    QList<TArquivoSinistro> arquivos;
    // The prefix taken from flAssegurado is part of nmReferente, so sorting by it groups the
    // documents of the insured apart from those of the beneficiaries; the id settles equal names.
    // A document called RG with flAssegurado 1 reads "Segurado - RG".
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT DS.idDocumentoSinistro, "
                                    "CASE WHEN SD.flAssegurado = 1 THEN 'Segurado' ELSE 'Beneficiário' END || ' - ' || "
                                    "D.nmDocumento AS nmReferente, SS.nmStatus, DS.nmArquivo "
                                    "FROM funDocumentoSinistro DS "
                                    "JOIN cntServicoDocumento SD ON SD.idServicoDocumento = DS.idServicoDocumento "
                                    "JOIN tbgDocumento D ON D.idDocumento = SD.idDocumento "
                                    "JOIN funStatusDocumentoSinistro SS "
                                    "ON SS.idStatusDocumentoSinistro = DS.idStatusDocumentoSinistro "
                                    "WHERE DS.idOS = :os ORDER BY nmReferente, DS.idDocumentoSinistro"),
                     {{":os", linha->text(ColunaIdOS).toInt()}});
    while (q.next())
        arquivos << TArquivoSinistro{static_cast<int>(q.integer(QStringLiteral("idDocumentoSinistro"))),
                                     q.text(QStringLiteral("nmReferente")).trimmed(),
                                     q.text(QStringLiteral("nmArquivo")).trimmed(),
                                     q.text(QStringLiteral("nmStatus")).trimmed()};
    if (arquivos.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Não Existe Anexos na OS em Atendimento!"), false);
        return;
    }
    TfrmVisualizaArquivo visualizador(this);
    visualizador.pnlOpcoes->show();
    visualizador.pnlNomeArquivo->show();
    visualizador.pnlAprovacao->show();
    visualizador.URLArquivo = QString::fromLatin1(s::kPastaDocumentosSinistro) + u'/';
    visualizador.ListArquivo = arquivos;
    visualizador.nnArquivo = 0;
    // The viewer starts at the first file, so there is none before it to go back to.
    visualizador.btnPrevious->hide();
    visualizador.NomeArquivo = arquivos.constFirst().Arquivo;
    visualizador.btnPadraoClick();
    visualizador.MostraNome(arquivos.constFirst());
    // exec() blocks until the viewer is closed, which is why it can live on the stack.
    visualizador.exec();
}

// Sends the id from the hidden column together with the code shown. Without a selection or the
// right, nothing happens and no message appears.
void TfrmAnaliseSinistro::btnAbrirOSClick()
{
    const QTreeWidgetItem* linha = Selecionada();
    if (!linha || !Local->TemDireito(kDireitoRevisarOS))
        return;
    s::AbreOSNaLista(linha->text(ColunaIdOS).toInt(), linha->text(OS));
}
