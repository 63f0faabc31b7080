/*
 * Lists service orders for their after-service calls, opens the call of a chosen order and prints
 * concluded ones. A search freezes the filters in condicoes_, reads the sorted keys of the
 * matching orders into chaves_ and then loads the rows page by page from those keys, so the count
 * comes from the keys and not from the rows shown. Keys and first page are normally read by
 * leitor_ on a connection of its own and handed over through lida_. When no such connection can be
 * used, the same steps run on the program's connection. Scrolling to the end appends further
 * pages.
 */
#include "ceremonial/screens/ufrmSolicitacaoPosServico.h"

#include "ceremonial/Public.h"
#include "ceremonial/screens/ufrmAtendimentoPosServico.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/ContagemDaLista.h"
#include "core/frames/ReportScreen.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/db/BackgroundReader.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlGridModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Runs during static initialization, so the rights are registered without a screen being created
// first. The constant exists just to give the lambda a place to run.
const bool registeredDireitosSolicitacao = [] {
    exq::direitos::RegistraOperacao(TfrmSolicitacaoPosServico::kDireitoAlterar,
                                    QStringLiteral("Solicitação Pós-Serviço: Alterar Solicitação"));
    exq::direitos::RegistraOperacao(TfrmSolicitacaoPosServico::kDireitoImprimir,
                                    QStringLiteral("Solicitação Pós-Serviço: Imprimir Atendimento"));
    exq::direitos::RegistraOperacao(TfrmSolicitacaoPosServico::kDireitoAlterarConcluido,
                                    QStringLiteral("Solicitação Pós-Serviço: Alterar Atendimento Concluído"));
    return true;
}();

exq::db::Connection& BancoSolicitacao()
{
    return DM->ADOConnection1;
}

// The rows' columns; those after dsConstaOS are kept for the screen and hidden.
const QStringList kColunasVisiveis{QStringLiteral("dtOS"),          QStringLiteral("cdOS"),
                                   QStringLiteral("nmCliente"),     QStringLiteral("dsTelefones"),
                                   QStringLiteral("nmFilial"),      QStringLiteral("nmStatus"),
                                   QStringLiteral("nmTipoAssunto"), QStringLiteral("dsConstaOS")};
// Paired by position with kColunasVisiveis and with the first eight columns selected in
// PaginaDasChaves; a column added to one must be added to all three at the same place.
const QStringList kTitulos{QStringLiteral("Data OS"),         QStringLiteral("OS"),       QStringLiteral("Cliente"),
                           QStringLiteral("Telefones"),       QStringLiteral("Filial"),   QStringLiteral("Status"),
                           QStringLiteral("Tipo Reclamação"), QStringLiteral("Consta OS")};

// The four images of the list, as its legend shows them.
QIcon ImagemPosOS(int indice)
{
    // Indexed by the result of ImagemDoStatus: red 0 not attended, green 1 attended, yellow 2
    // pending, grey 3 unreachable or rejected. The legend in the constructor lists its texts in
    // the same order.
    static const QColor cores[] = {QColor(0xc0, 0x30, 0x30), QColor(0x30, 0xa0, 0x40), QColor(0xe0, 0xb0, 0x20),
                                   QColor(0x80, 0x80, 0x80)};
    QPixmap imagem(14, 14);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(cores[indice]);
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(1, 1, 12, 12);
    return QIcon(imagem);
}

// The image of each row's status and the colour of a call in progress, over the grid model.
class ListaPosOSModelo : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The image goes in the first column alone, while the colour below applies to the whole
        // row.
        if (role == Qt::DecorationRole && index.column() == 0)
            return ImagemPosOS(TfrmSolicitacaoPosServico::ImagemDoStatus(valor(index, "idPosOSStatus").toInt()));
        if (role == Qt::ForegroundRole && valor(index, "flAtendimento").toInt() == 1)
            return TfrmSolicitacaoPosServico::CorEmAtendimento();
        return QIdentityProxyModel::data(index, role);
    }

private:
    QVariant valor(const QModelIndex& index, const char* coluna) const
    {
        // The cast relies on the constructor giving this proxy a SqlGridModel as its source;
        // another kind of model would make it undefined behaviour. The identity proxy keeps row
        // numbers, so index.row() can be used on the source unchanged.
        const auto* grade = static_cast<const exq::db::SqlGridModel*>(sourceModel());
        return grade->value(index.row(), QString::fromLatin1(coluna));
    }
};

} // namespace

TfrmSolicitacaoPosServico::TfrmSolicitacaoPosServico(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmSolicitacaoPosServico"));
    setWindowTitle(QStringLiteral("Solicitação Pós-Serviço"));
    auto* principal = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Selecione uma Regional:"), this), 0, 0);
    cbbRegional = new QComboBox(this);
    cbbRegional->setObjectName(QStringLiteral("cbbRegional"));
    filtros->addWidget(cbbRegional, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Somente solicitações da Filial:"), this), 0, 1);
    cbbFilial = new QComboBox(this);
    cbbFilial->setObjectName(QStringLiteral("cbbFilial"));
    filtros->addWidget(cbbFilial, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Filtrar por:"), this), 0, 2);
    cbbFiltrarPor = new QComboBox(this);
    cbbFiltrarPor->setObjectName(QStringLiteral("cbbFiltrarPor"));
    // Each item's position is its filter value: Condicoes and cbbFiltrarPorChange compare the
    // current index with constants such as PorOS.
    cbbFiltrarPor->addItems({QStringLiteral("TODAS"), QStringLiteral("NÃO ATENDIDAS"), QStringLiteral("ATENDIDAS"),
                             QStringLiteral("EM ATENDIMENTO"), QStringLiteral("REJEITADAS"), QStringLiteral("OS"),
                             QStringLiteral("TIPO RECLAMAÇÃO PENDENTE")});
    filtros->addWidget(cbbFiltrarPor, 1, 2);
    lblFiltro = new QLabel(QStringLiteral("Data da OS (Reagendamento)"), this);
    lblFiltro->setObjectName(QStringLiteral("lblFiltro"));
    filtros->addWidget(lblFiltro, 0, 3);
    auto* periodo = new QHBoxLayout;
    edtDtInicio = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtInicio->setObjectName(QStringLiteral("edtDtInicio"));
    lblAte = new QLabel(QStringLiteral("Até"), this);
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    edtOS = new TIntegerEdt(this);
    edtOS->setObjectName(QStringLiteral("edtOS"));
    // Shares the row with the period fields; cbbFiltrarPorChange shows one or the other.
    edtOS->setVisible(false);
    periodo->addWidget(edtDtInicio);
    periodo->addWidget(lblAte);
    periodo->addWidget(edtDtFim);
    periodo->addWidget(edtOS);
    filtros->addLayout(periodo, 1, 3);
    btnAtualizar = new QPushButton(QStringLiteral("&Atualizar Lista"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    // Keeps Enter in a field from pressing this button by default; FormKeyDown decides which
    // fields start a search with Enter.
    btnAtualizar->setAutoDefault(false);
    filtros->addWidget(btnAtualizar, 1, 4);
    principal->addLayout(filtros);

    LSV = new QTableView(this);
    LSV->setObjectName(QStringLiteral("LSV"));
    LSV->setToolTip(QStringLiteral("Clique com o Botão Direito do Mouse para Mais Opções"));
    LSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSV->setSelectionMode(QAbstractItemView::SingleSelection);
    LSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LSV->verticalHeader()->setVisible(false);
    LSV->setContextMenuPolicy(Qt::CustomContextMenu);
    modelo_ = new exq::db::SqlGridModel(this);
    // The view sees the proxy, while the rest of the class reads modelo_ directly. This works
    // because both number their rows alike.
    auto* imagens = new ListaPosOSModelo(this);
    imagens->setSourceModel(modelo_);
    LSV->setModel(imagens);
    principal->addWidget(LSV, 1);

    auto* rodape = new QHBoxLayout;
    lblQuantidade = new QLabel(QStringLiteral("Quantidade: 0"), this);
    lblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    rodape->addWidget(lblQuantidade);
    rodape->addStretch();
    const QStringList legendas{QStringLiteral("Não Atendida"), QStringLiteral("Atendida"), QStringLiteral("Pendente"),
                               QStringLiteral("Não Atende / Telefone Inválido / Caixa Postal /  Rejeitado")};
    for (int i = 0; i < legendas.size(); ++i) {
        auto* imagem = new QLabel(this);
        // Drawn by the same function as the rows, so the legend cannot show another colour than
        // the list.
        imagem->setPixmap(ImagemPosOS(i).pixmap(14, 14));
        rodape->addWidget(imagem);
        rodape->addWidget(new QLabel(legendas[i], this));
    }
    auto* aa = new QLabel(QStringLiteral("Aa"), this);
    QFont negrito = aa->font();
    negrito.setBold(true);
    aa->setFont(negrito);
    QPalette paleta = aa->palette();
    paleta.setColor(QPalette::WindowText, CorEmAtendimento());
    aa->setPalette(paleta);
    rodape->addWidget(aa);
    rodape->addWidget(new QLabel(QStringLiteral("Em Atendimento"), this));
    principal->addLayout(rodape);

    pmLista = new QMenu(this);
    AlterarSolicitao1 = pmLista->addAction(QStringLiteral("Alterar Solicitação"));
    AlterarSolicitao1->setObjectName(QStringLiteral("AlterarSolicitao1"));
    exq::direitos::SetTag(AlterarSolicitao1, kDireitoAlterar);
    ImprimirAtendimento1 = pmLista->addAction(QStringLiteral("Imprimir Atendimento"));
    ImprimirAtendimento1->setObjectName(QStringLiteral("ImprimirAtendimento1"));
    exq::direitos::SetTag(ImprimirAtendimento1, kDireitoImprimir);

    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(cbbFiltrarPor, &QComboBox::currentIndexChanged, this, [this] { cbbFiltrarPorChange(); });
    // activated reports a choice by the user, not a change made by code, so filling the combo in
    // MontaRegional does not reload the branches; FormShow does that itself.
    connect(cbbRegional, &QComboBox::activated, this, [this] { cbbRegionalChange(); });
    connect(LSV, &QTableView::doubleClicked, this, [this] { LSVDblClick(); });
    connect(LSV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { pmLista->popup(LSV->viewport()->mapToGlobal(ponto)); });
    connect(AlterarSolicitao1, &QAction::triggered, this, [this] { AlterarSolicitao1Click(); });
    connect(ImprimirAtendimento1, &QAction::triggered, this, [this] { ImprimirAtendimento1Click(); });
    // The next page is read when the list is scrolled to its end.
    connect(LSV->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        if (!completa_ && valor >= LSV->verticalScrollBar()->maximum())
            LerProximaPagina();
    });
    leitor_ = std::make_unique<exq::db::BackgroundReader>();
    connect(leitor_.get(), &exq::db::BackgroundReader::read, this, [this] { ListaLidaAoLado(); });
    connect(leitor_.get(), &exq::db::BackgroundReader::failed, this, [this] { LeituraAoLadoFalhou(); });
    resize(1000, 560);
}

// The list's connection closes with the screen (a read still running interrupted).
TfrmSolicitacaoPosServico::~TfrmSolicitacaoPosServico() = default;

// Maps a call's status to an image. Status 0, which the page query gives to an order without a
// call, and 8, a rescheduled call, both fall to the default and show as not attended; 6, rejected,
// shares the grey image with 3, 4 and 5.
int TfrmSolicitacaoPosServico::ImagemDoStatus(int status)
{
    switch (status) {
    case 1:
    case 7:
        return 1;
    case 2:
        return 2;
    case 3:
    case 4:
    case 5:
    case 6:
        return 3;
    default:
        return 0;
    }
}

QColor TfrmSolicitacaoPosServico::CorEmAtendimento()
{
    // The value in the trailing comment has blue first, whereas QColor takes red, green, blue: C0
    // is the blue part, 61 the green and 00 the red.
    return QColor(0x00, 0x61, 0xc0); // $C06100
}

void TfrmSolicitacaoPosServico::FormShow()
{
    TfrmSimples::FormShow();
    AlterarSolicitao1->setEnabled(Local->TemDireito(kDireitoAlterar));
    ImprimirAtendimento1->setEnabled(Local->TemDireito(kDireitoImprimir));
    MontaRegional();
    // Follows MontaRegional because its query depends on the selected regional.
    MontaFilial();
    // The day comes from the server, not the workstation. It fills both ends of the period before
    // MontaLista reads them, so the first list covers exactly that day.
    const QDate hoje = Local->DataServidor().date();
    edtDtInicio->setValor(hoje);
    edtDtFim->setValor(hoje);
    // Remembered for AlterarSolicitao1Click, which wants this value and a fresh check both to
    // hold.
    flPermiteAlterarConcluido = Local->TemDireito(kDireitoAlterarConcluido);
    MontaLista();
}

bool TfrmSolicitacaoPosServico::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    // Enter searches from the order number or the period's end date, the last field to fill; in
    // the start date it goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (edtOS->hasFocus() || edtDtFim->hasFocus())) {
        MontaLista();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

void TfrmSolicitacaoPosServico::MontaRegional()
{
    Local->MontaCbb(QStringLiteral("-- TODAS AS REGIONAIS --"), QStringLiteral("idRegional"),
                    QStringLiteral("nmRegional"), cbbRegional,
                    QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"));
}

void TfrmSolicitacaoPosServico::MontaFilial()
{
    const int regional = Local->CbbChave(cbbRegional);
    // The combo's key is raised to at least 0, and the query takes 0 as "all regionals"; a
    // negative key would match no branch. The inner join leaves out branches without a regional,
    // as the list itself does.
    Local->MontaCbb(QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    cbbFilial,
                    QStringLiteral("SELECT FI.idFilial, FI.nmFilial FROM tbgFilial FI "
                                   "JOIN tbgRegional RE ON RE.idRegional = FI.idRegional "
                                   "WHERE (:regional = 0 OR FI.idRegional = :regional) ORDER BY FI.nmFilial"),
                    {{":regional", std::max(regional, 0)}});
}

void TfrmSolicitacaoPosServico::cbbRegionalChange()
{
    // Only the branches are reloaded; the list keeps its rows until the next search.
    MontaFilial();
}

void TfrmSolicitacaoPosServico::cbbFiltrarPorChange()
{
    const bool porOS = cbbFiltrarPor->currentIndex() == PorOS;
    lblFiltro->setText(porOS ? QStringLiteral("Nº OS") : QStringLiteral("Data da OS (Reagendamento)"));
    edtOS->setVisible(porOS);
    // The element type is spelled out because the three widgets have different pointer types, from
    // which a braced list cannot deduce one.
    for (QWidget* w : std::initializer_list<QWidget*>{edtDtInicio, lblAte, edtDtFim})
        w->setVisible(!porOS);
    if (porOS)
        edtOS->setFocus();
}

void TfrmSolicitacaoPosServico::btnAtualizarClick()
{
    MontaLista();
}

TfrmSolicitacaoPosServico::Consulta TfrmSolicitacaoPosServico::Condicoes() const
{
    // The orders of the period: a rescheduled call by its new date, any other order by its own.
    // Two branches, each read on its own index.
    Consulta c;
    const int filtro = cbbFiltrarPor->currentIndex();
    const QVariant inicio = edtDtInicio->Valor();
    const QVariant fim = edtDtFim->Valor();
    // A search by order number ignores the dates. So does one where either date is missing or
    // invalid: it then runs over all orders, not from one open end.
    const bool comPeriodo = filtro != PorOS && inicio.toDate().isValid() && fim.toDate().isValid();
    if (comPeriodo) {
        // UNION ALL does not remove duplicates, so the NOT EXISTS matters: an order with a new
        // date is left out of the second branch and cannot come back from both. An order of the
        // 5th put off to the 9th is found under the 9th alone.
        c.sql =
            QStringLiteral("FROM (SELECT R.idOS FROM funPosOS R WHERE R.dtReagendado >= :ini AND R.dtReagendado < :fim "
                           "UNION ALL "
                           "SELECT O.idOS FROM funOS O WHERE O.dtOS >= :ini AND O.dtOS < :fim AND NOT EXISTS "
                           "(SELECT 1 FROM funPosOS R2 WHERE R2.idOS = O.idOS AND R2.dtReagendado IS NOT NULL)) K "
                           "JOIN funOS OS ON OS.idOS = K.idOS ");
        c.params.add(QStringLiteral(":ini"), QDateTime(inicio.toDate(), QTime(0, 0)));
        // The end is the start of the following day, compared with "less than", so the last day
        // counts whole: a period from the 1st to the 3rd runs up to, but not including, midnight
        // of the 4th.
        c.params.add(QStringLiteral(":fim"), QDateTime(fim.toDate().addDays(1), QTime(0, 0)));
    } else {
        c.sql = QStringLiteral("FROM funOS OS ");
    }
    // The inner joins drop orders whose branch has no regional or whose requester has no record in
    // tbgPessoaFisica, while the left join to funPosOS keeps orders that have no call yet. A Null
    // flOsForaAtuacao counts as 0, but a Null flOSDeMembro fails its test.
    c.sql += QStringLiteral("JOIN tbgFilial FI ON FI.idFilial = OS.idFilialCadastro "
                            "JOIN tbgRegional RE ON RE.idRegional = FI.idRegional "
                            "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaSolicitante "
                            "JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                            "LEFT JOIN funPosOS PO ON PO.idOS = OS.idOS "
                            "LEFT JOIN funPOSOSStatus ST ON ST.idPosOSStatus = PO.idPosOSStatus "
                            "LEFT JOIN funTipoAssunto TA ON TA.idTipoAssunto = PO.idTipoAssunto "
                            "WHERE OS.flOSDeMembro = 0 AND COALESCE(OS.flOsForaAtuacao, 0) = 0 ");
    // A key that is not positive means nothing was chosen, and then no condition is added.
    if (const int regional = Local->CbbChave(cbbRegional); regional > 0) {
        c.sql += QStringLiteral("AND RE.idRegional = :regional ");
        c.params.add(QStringLiteral(":regional"), regional);
    }
    if (const int filial = Local->CbbChave(cbbFilial); filial > 0) {
        c.sql += QStringLiteral("AND FI.idFilial = :filial ");
        c.params.add(QStringLiteral(":filial"), filial);
    }
    switch (filtro) {
    case NaoAtendidas:
        // Also true for orders without any call: the left join gives them a Null dtFinalizado.
        c.sql += QStringLiteral("AND PO.dtFinalizado IS NULL ");
        break;
    case Atendidas:
        c.sql += QStringLiteral("AND PO.dtFinalizado IS NOT NULL ");
        break;
    case EmAtendimento:
        c.sql += QStringLiteral("AND PO.flAtendimento = 1 ");
        break;
    case Rejeitadas:
        // 6 is the status of a rejected call, which can also turn up under the filters on
        // dtFinalizado, since those do not look at the status.
        c.sql += QStringLiteral("AND PO.idPosOSStatus = 6 ");
        break;
    case PorOS:
        c.sql += QStringLiteral("AND OS.cdOS = :cdOS ");
        c.params.add(QStringLiteral(":cdOS"), edtOS->Valor());
        break;
    case TipoReclamacaoPendente:
        c.sql += QStringLiteral("AND PO.idPosOSStatus = 1 AND PO.idTipoAssunto IS NULL ");
        break;
    default:
        break;
    }
    return c;
}

TfrmSolicitacaoPosServico::Consulta TfrmSolicitacaoPosServico::Chaves() const
{
    // The period's orders are sorted once, their keys alone: each page then reads its own
    // orders by their key, whatever the period's size.
    Consulta c = condicoes_;
    // Built from the filters frozen by MontaLista, so condicoes_ must be set first. Sorting by
    // idOS after cdOS fixes the order of equal numbers; the page query sorts the same way, so
    // consecutive pages join without jumps.
    c.sql = QStringLiteral("SELECT OS.idOS ") + c.sql + QStringLiteral("ORDER BY OS.cdOS, OS.idOS");
    return c;
}

TfrmSolicitacaoPosServico::Consulta TfrmSolicitacaoPosServico::Pagina(int primeira) const
{
    return PaginaDasChaves(chaves_, primeira);
}

TfrmSolicitacaoPosServico::Consulta TfrmSolicitacaoPosServico::PaginaDasChaves(const std::vector<qlonglong>& chaves,
                                                                               int primeira)
{
    // The page's orders by their keys, always as many values (the last key repeated; none for
    // an empty list): one statement text for every page. Their notes of the call's subject are
    // then counted once per order, in one grouped join over the page alone, read from the page's
    // orders by the notes' index (a cross join keeps SQLite from reading every note to probe the
    // page).
    Consulta c;
    QStringList valores;
    const int total = int(chaves.size());
    for (int i = 0; i < kLinhasDaPagina; ++i) {
        const QString nome = QStringLiteral(":k%1").arg(i);
        valores << nome;
        // Positions past the end are held at the last key, and IN ignores the repetition. With
        // pages of 4 and 6 keys, the second page starts at 4 and binds positions 4, 5, 5, 5. With
        // no keys total - 1 is -1, so the index stays negative and -1 is bound instead of reading
        // the vector.
        const int indice = std::min(primeira + i, total - 1);
        c.params.add(nome, indice >= 0 ? chaves[size_t(indice)] : qlonglong(-1));
    }
    // The search filters are not applied again: an order whose status changed since the keys were
    // read still appears, with its current values. Telephones read "numbers | SMS" when
    // cdTelefones is filled and the SMS number alone otherwise. Notes count when they have the
    // same subject as the call; a call without a subject matches none and shows "NÃO". Grouping
    // them beforehand keeps an order with several notes on a single row.
    c.sql =
        QStringLiteral(
            "WITH pagina AS (SELECT fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS, OS.cdOS, "
            "P.nmPessoa AS nmCliente, "
            "CASE WHEN COALESCE(TRIM(P.cdTelefones), '') <> '' "
            "THEN P.cdTelefones || ' | ' || COALESCE(P.cdFoneSMS, '') ELSE COALESCE(P.cdFoneSMS, '') END "
            "AS dsTelefones, "
            "FI.nmFilial, ST.nmStatus, COALESCE(TA.nmTipoAssunto, '') AS nmTipoAssunto, OS.idOS, PO.idPosOS, "
            "COALESCE(PO.idPosOSStatus, 0) AS idPosOSStatus, COALESCE(PO.flAtendimento, 0) AS flAtendimento, "
            "PO.idTipoAssunto "
            "FROM funOS OS "
            "JOIN tbgFilial FI ON FI.idFilial = OS.idFilialCadastro "
            "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaSolicitante "
            "LEFT JOIN funPosOS PO ON PO.idOS = OS.idOS "
            "LEFT JOIN funPOSOSStatus ST ON ST.idPosOSStatus = PO.idPosOSStatus "
            "LEFT JOIN funTipoAssunto TA ON TA.idTipoAssunto = PO.idTipoAssunto "
            "WHERE OS.idOS IN (") +
        valores.join(QStringLiteral(", ")) +
        QStringLiteral(")), "
                       "notas AS (SELECT G.idOS, COUNT(*) AS QtdInforOS FROM pagina G CROSS JOIN funInformacaoExtra IE "
                       "WHERE IE.idOS = G.idOS AND IE.idTipoAssunto = G.idTipoAssunto GROUP BY G.idOS) "
                       "SELECT G.dtOS, G.cdOS, G.nmCliente, G.dsTelefones, G.nmFilial, G.nmStatus, G.nmTipoAssunto, "
                       "CASE WHEN COALESCE(N.QtdInforOS, 0) > 0 THEN 'SIM' ELSE 'NÃO' END AS dsConstaOS, "
                       "G.idOS, G.idPosOS, G.idPosOSStatus, G.flAtendimento, COALESCE(N.QtdInforOS, 0) AS QtdInforOS "
                       "FROM pagina G LEFT JOIN notas N ON N.idOS = G.idOS ORDER BY G.cdOS, G.idOS");
    return c;
}

void TfrmSolicitacaoPosServico::MontaLista()
{
    // A reading still running for the filters before is dropped (its statement interrupted).
    leitor_->cancel();
    // Until a new reading is set up, a completion signal finds nothing here and ListaLidaAoLado
    // returns without touching the list.
    lida_.reset();
    // Taken once per search: later pages must follow the filters the keys were read with, even if
    // the user has changed the combos since.
    condicoes_ = Condicoes();
    chaves_.clear();
    paginasLidas_ = 0;
    quantidade_ = 0;
    // True while the result is unknown, so scrolling the emptied list asks for no page;
    // MostraPrimeiraPagina sets the real value.
    completa_ = true;
    modelo_->clear();
    // Left blank rather than at zero, since the count is not known until the keys arrive.
    lblQuantidade->clear();
    const Consulta chaves = Chaves();
    Local->SalvaTextoSQL(chaves.sql, QStringLiteral("SolicitaçãoPosServico_MontaQRY.SQL"), QString(), chaves.params);
    // Within a transaction the list holds rows no other connection sees yet: read on the
    // program's own connection, as is a database no other connection reaches.
    const std::optional<exq::db::ConnectionSettings> conexao = exq::frames::ConexaoEmSegundoPlano();
    if (!conexao) {
        LeNaConexaoDoPrograma();
        return;
    }
    // The keys, then the first page by them, on the list's own connection, kept from one search
    // to the next: the window's thread only shows them.
    auto lida = std::make_shared<ListaLida>();
    // The lambda holds its own reference, so the buffer survives even if a new search resets lida_
    // during the reading. It captures this buffer and the key query, not the screen, whose members
    // belong to the window's thread.
    lida_ = lida;
    leitor_->start(*conexao, [chaves, lida](exq::db::Connection& banco, const std::function<bool()>& cancelada) {
        exq::db::Query q(banco, chaves.sql, chaves.params);
        // Cancellation is asked about once in 4096 keys, first when 4095 are held, so the test
        // costs little on a long list.
        while (q.next()) {
            // Keys the driver already holds are not interrupted in the database.
            if (lida->chaves.size() % 4096 == 4095 && cancelada())
                return;
            lida->chaves.push_back(q.value(0).toLongLong());
        }
        // The static function is used instead of Pagina, which reads chaves_ and so must stay on
        // the window's thread.
        const Consulta primeira = PaginaDasChaves(lida->chaves, 0);
        exq::db::Query pagina(banco, primeira.sql, primeira.params, exq::db::Connection::Plan::Generic);
        // Taken before the first row, so an empty page still brings its columns to the grid.
        lida->pagina.columns = pagina.record();
        const int colunas = lida->pagina.columns.count();
        while (pagina.next()) {
            // The values are copied out because the query ends with this function, and the grid
            // cannot fetch from it afterwards.
            QVariantList linha;
            linha.reserve(colunas);
            for (int i = 0; i < colunas; ++i)
                linha << pagina.value(i);
            lida->pagina.rows << std::move(linha);
        }
    });
}

void TfrmSolicitacaoPosServico::LeNaConexaoDoPrograma()
{
    const Consulta chaves = Chaves();
    // Collected in a local first: chaves_ is replaced only after the whole reading has succeeded.
    // This path keeps the window's thread busy until it ends.
    std::vector<qlonglong> lidas;
    try {
        exq::db::Query q(BancoSolicitacao(), chaves.sql, chaves.params);
        while (q.next())
            lidas.push_back(q.value(0).toLongLong());
    } catch (const exq::db::DbError& e) {
        FalhaDaLista(e.text());
        return;
    }
    MostraChaves(std::move(lidas));
}

void TfrmSolicitacaoPosServico::ListaLidaAoLado()
{
    // Taking the pointer out leaves lida_ empty, so the result is consumed once and a repeated
    // signal does nothing.
    const std::shared_ptr<ListaLida> lida = std::exchange(lida_, {});
    if (!lida)
        return;
    chaves_ = std::move(lida->chaves);
    quantidade_ = int(chaves_.size());
    // The first page came along with the keys, so LerProximaPagina continues from the second.
    paginasLidas_ = 1;
    modelo_->showRows(std::move(lida->pagina));
    MostraPrimeiraPagina();
}

void TfrmSolicitacaoPosServico::LeituraAoLadoFalhou()
{
    lida_.reset();
    // A further connection the deployment refuses: the list reads as before, here.
    if (leitor_->connectionFailed()) {
        LeNaConexaoDoPrograma();
        return;
    }
    QString mensagem;
    try {
        // The reader kept the exception from its own thread; rethrowing it here lets the message
        // be shown from the window's thread. DbError is caught first because it carries its text
        // in text().
        leitor_->rethrow();
    } catch (const exq::db::DbError& e) {
        mensagem = e.text();
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    }
    FalhaDaLista(mensagem);
}

// Leaves a failed search as an empty, finished list: with completa_ true, scrolling does not ask
// for pages of keys that are gone. The message comes last, when the screen is already consistent.
void TfrmSolicitacaoPosServico::FalhaDaLista(const QString& mensagem)
{
    chaves_.clear();
    quantidade_ = 0;
    completa_ = true;
    modelo_->clear();
    lblQuantidade->setText(QStringLiteral("Quantidade: 0"));
    Local->MSG_OK(mensagem, true);
}

void TfrmSolicitacaoPosServico::MostraChaves(std::vector<qlonglong> chaves)
{
    chaves_ = std::move(chaves);
    quantidade_ = int(chaves_.size());
    paginasLidas_ = 1;
    const Consulta primeira = Pagina(0);
    try {
        modelo_->setSql(BancoSolicitacao(), primeira.sql, primeira.params);
        // The model fetches in portions of its own; reading them all now makes the first page
        // whole before LerProximaPagina appends rows behind it.
        while (modelo_->canFetchMore())
            modelo_->fetchMore();
    } catch (const exq::db::DbError& e) {
        FalhaDaLista(e.text());
        return;
    }
    MostraPrimeiraPagina();
}

void TfrmSolicitacaoPosServico::MostraPrimeiraPagina()
{
    // A result that fills exactly one page is already complete.
    completa_ = quantidade_ <= kLinhasDaPagina;
    // MontaLista cleared the model, so the titles are set again for each search, once the new
    // columns exist.
    for (int i = 0; i < kTitulos.size(); ++i)
        modelo_->setHeaderData(i, Qt::Horizontal, kTitulos[i]);
    // The select list puts the screen's own values after the eight visible columns: idOS, idPosOS,
    // idPosOSStatus, flAtendimento and QtdInforOS are hidden but stay readable through Valor.
    for (int coluna = kColunasVisiveis.size(); coluna < modelo_->columnCount(); ++coluna)
        LSV->setColumnHidden(coluna, true);
    lblQuantidade->setText(QStringLiteral("Quantidade: ") + QString::number(quantidade_) + SemRegional());
}

QString TfrmSolicitacaoPosServico::SemRegional()
{
    // The list reaches orders through their branch's regional: a branch without one lists
    // nothing, and an empty list says why.
    if (quantidade_ > 0)
        return {};
    QStringList filiais;
    try {
        // Deactivated branches are left out, so the explanation names just those still in use.
        exq::db::Query q(BancoSolicitacao(), QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idRegional IS NULL "
                                                            "AND COALESCE(flDesativada, 0) = 0 ORDER BY nmFilial"));
        while (q.next())
            filiais << q.text(QStringLiteral("nmFilial")).trimmed();
    } catch (const exq::db::DbError&) {
        // This query only explains an empty list; if it fails, the hint is omitted and the list,
        // read successfully, stands.
        return {};
    }
    if (filiais.isEmpty())
        return {};
    return filiais.size() == 1
               ? QStringLiteral("   A filial %1 não tem Regional: as suas OS não aparecem nesta lista (informe a "
                                "Regional no cadastro de filiais).")
                     .arg(filiais.first())
               : QStringLiteral("   As filiais %1 não têm Regional: as suas OS não aparecem nesta lista (informe a "
                                "Regional no cadastro de filiais).")
                     .arg(filiais.join(QStringLiteral(", ")));
}

bool TfrmSolicitacaoPosServico::LerProximaPagina()
{
    // Pages follow the keys read, not the rows shown: an order gone meanwhile leaves a page short.
    if (completa_ || Lendo())
        return false;
    // The product is computed as size_t and capped at the number of keys before it is narrowed to
    // int. With pages of 4 and 6 keys, one page read gives position 4; two would give 8, capped at
    // 6, which ends the list.
    const int primeira = int(std::min<size_t>(chaves_.size(), size_t(paginasLidas_) * kLinhasDaPagina));
    if (primeira >= quantidade_) {
        completa_ = true;
        return false;
    }
    const Consulta proxima = Pagina(primeira);
    int lidas = 0;
    try {
        lidas = modelo_->appendSql(BancoSolicitacao(), proxima.sql, proxima.params);
    } catch (const exq::db::DbError& e) {
        // Stops further attempts, otherwise each scroll to the end would repeat the same failing
        // read and its message.
        completa_ = true;
        Local->MSG_OK(e.text(), true);
        return false;
    }
    // Counted only after success, so the position never skips keys that were not read.
    ++paginasLidas_;
    completa_ = size_t(paginasLidas_) * kLinhasDaPagina >= chaves_.size();
    // False means that this page added no rows, not that the list has ended: all of its orders may
    // be gone while later pages still have some. completa_ tells the end.
    return lidas > 0;
}

bool TfrmSolicitacaoPosServico::Lendo() const
{
    return leitor_->reading();
}

int TfrmSolicitacaoPosServico::ConexoesAbertas() const
{
    return leitor_->connectionsOpened();
}

int TfrmSolicitacaoPosServico::Linhas() const
{
    return modelo_->rowCount();
}

// Looks the value up by column name, so hidden columns can be read and their position does not
// matter.
QVariant TfrmSolicitacaoPosServico::Valor(int linha, const QString& coluna) const
{
    return modelo_->value(linha, coluna);
}

int TfrmSolicitacaoPosServico::LinhaSelecionada() const
{
    const QModelIndexList linhas = LSV->selectionModel()->selectedRows();
    // -1 stands for no selection, which the callers test before reading a row.
    return linhas.isEmpty() ? -1 : linhas.first().row();
}

void TfrmSolicitacaoPosServico::AbreAtendimento(int linha, bool alterando)
{
    auto* tela = new TfrmAtendimentoPosServico;
    // The row's values are read before the call screen runs, because the list is rebuilt
    // afterwards and this row number then means nothing.
    tela->idOS = Valor(linha, QStringLiteral("idOS")).toInt();
    if (alterando) {
        tela->Alterando = true;
        tela->btnFinalizar->setText(QStringLiteral("Gravar"));
        // A Null idPosOS, as an order without a call has, arrives as 0.
        tela->idPosOS = Valor(linha, QStringLiteral("idPosOS")).toInt();
    }
    tela->exec();
    delete tela;
    // Reread however the screen was closed, since the call's status may have changed; the list
    // starts again at its first page.
    MontaLista();
}

void TfrmSolicitacaoPosServico::LSVDblClick()
{
    const int linha = LinhaSelecionada();
    if (linha >= 0)
        AbreAtendimento(linha, false);
}

void TfrmSolicitacaoPosServico::AlterarSolicitao1Click()
{
    // FormShow enabled the menu item by the rights of that moment; asking again catches a right
    // withdrawn while the screen stayed open.
    if (!Local->TemDireito(kDireitoAlterar))
        return;
    const int linha = LinhaSelecionada();
    if (linha < 0)
        return;
    const bool concluido = Valor(linha, QStringLiteral("idPosOSStatus")).toInt() == exq::ceremonial::kPosOSConcluido;
    // The right to reopen a concluded call is read again as it is used.
    if (concluido && !(flPermiteAlterarConcluido && Local->TemDireito(kDireitoAlterarConcluido))) {
        Local->MSG_OK(QStringLiteral("Status Concluído Sem Permissão para Alterar!"), false);
        return;
    }
    AbreAtendimento(linha, true);
}

void TfrmSolicitacaoPosServico::ImprimirAtendimento1Click()
{
    if (!Local->TemDireito(kDireitoImprimir))
        return;
    const int linha = LinhaSelecionada();
    if (linha < 0) {
        Local->MSG_OK(QStringLiteral("Selecione uma OS para Imprimir o Atendimento!"), false);
        return;
    }
    // Only a concluded call is printed. The status is the one the list holds, not a fresh read
    // from the database.
    if (Valor(linha, QStringLiteral("idPosOSStatus")).toInt() != exq::ceremonial::kPosOSConcluido) {
        Local->MSG_OK(QStringLiteral("OS com Atendimento Não Concluído!"), false);
        return;
    }
    MontaAtendimentoImpressao(Valor(linha, QStringLiteral("idOS")).toInt());
}

// A call without answers yields one row whose question is Null, and both CASE expressions turn
// that into empty text. For questions 1 to 5, flResposta 1 prints "(x)Sim  ()Não" and any other
// value, Null included, prints the No form. Question 6 prints the mark, or "Não Informada" when
// there is none. The questions' wording lives in this SQL, keyed by idPerguntaPosOS.
void TfrmSolicitacaoPosServico::MontaAtendimentoImpressao(int idOS)
{
    // One row per saved answer; a call saved without answers still prints its heading.
    const QString sql = QStringLiteral(
        "SELECT OS.idOS, R.dsObservacao, COALESCE(ST.nmStatus, 'Não Definido') AS nmStatus, "
        "COALESCE(TA.nmTipoAssunto, 'Não Definido') AS nmTipoAssunto, S.nmPessoa AS Cliente, F.nmPessoa AS Falecido, "
        "fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS, OS.cdOS, U.nmUsuario, R.idPerguntaPosOS, "
        "CASE R.idPerguntaPosOS WHEN 1 THEN 'Nome Solicitante Confere?' "
        "WHEN 2 THEN 'Atendimento dos colaboradores. Satisfeito?' "
        "WHEN 3 THEN 'Em relação ao tempo de atendimento. Satisfeito?' "
        "WHEN 4 THEN 'Em relação ao Serviço executado e a assistência prestada durante o velório. Satisfeito?' "
        "WHEN 5 THEN 'Citar algo em que devemos melhorar no serviço e assistência?' "
        "WHEN 6 THEN 'Qual a nota atribuida à qualidade do nosso serviço?' ELSE '' END AS nmPergunta, "
        "CASE WHEN R.idPerguntaPosOS BETWEEN 1 AND 5 THEN "
        "CASE WHEN R.flResposta = 1 THEN '(x)Sim  ()Não' ELSE '()Sim  (x)Não' END "
        "WHEN R.idPerguntaPosOS = 6 THEN COALESCE(CAST(R.vlNota AS VARCHAR(10)), 'Não Informada') "
        "ELSE '' END AS nmResposta "
        "FROM funPosOS PO "
        "JOIN funOS OS ON OS.idOS = PO.idOS "
        "LEFT JOIN funRespostaPosOS R ON R.idPosOS = PO.idPosOS "
        "LEFT JOIN funTipoAssunto TA ON TA.idTipoAssunto = PO.idTipoAssunto "
        "LEFT JOIN funPOSOSStatus ST ON ST.idPosOSStatus = PO.idPosOSStatus "
        "LEFT JOIN tbgPessoa S ON S.idPessoa = OS.idPessoaSolicitante "
        "LEFT JOIN tbgPessoa F ON F.idPessoa = OS.idPessoaFalecida "
        "LEFT JOIN vwUsuario U ON U.idUsuario = PO.idUsuario "
        "WHERE PO.idOS = :os ORDER BY R.idPerguntaPosOS");
    // Bound to both statements below, the report's rows and the lookup of the order number, which
    // share the name :os.
    const exq::db::SqlParams params{{":os", idOS}};
    Local->SalvaTextoSQL(sql, QStringLiteral("SolicitaçãoPosServico_MontaAtendimentoImpressao.SQL"), QString(), params);
    exq::report::Report relatorio;
    try {
        relatorio.load(QStringLiteral("AtendimentoPosOSImpressao.fr3"), exq::report::MissingTemplate::Error);
        // The report carries the number users know, cdOS, and not the internal key idOS.
        relatorio.setRecordNumber(
            BancoSolicitacao().scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), params).toString());
        relatorio.bindQuery(QStringLiteral("Atendimento"), BancoSolicitacao(), sql, params);
        // Called as a static function: this screen is not a ReportScreen but fills the same common
        // variables as those that are.
        exq::reports::ReportScreen::DefineVariaveisComuns(relatorio);
    } catch (const exq::report::ReportError& erro) {
        Local->MSG_OK(erro.message(), true);
        return;
    }
    // Reached only when template, data and variables are all in place; a report error returns
    // before this, so no half-built preview opens.
    relatorio.showPreview(this);
}

EXQ_REGISTER_SCREEN(TfrmSolicitacaoPosServico)
