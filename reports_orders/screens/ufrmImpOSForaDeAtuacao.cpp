/*
 * Lists requests from funAnaliseOS, with the service order behind each one, and exports that list
 * with two summaries to a workbook. Filter widgets are checked, copied into members by
 * ColetaFiltros, and turned by MontaSolicitacoes into one base statement; MontaQry orders it for
 * the list, while the two MontaResumo methods wrap it for counts by month and by state.
 * PreencheLista puts the shown text in the tree and typed values in Qt::UserRole, and the export
 * reads both back. The export does not collect filters itself: it works from the members and rows
 * left by btnVisualizarClick.
 */
#include "reports_orders/screens/ufrmImpOSForaDeAtuacao.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LinhasLidas.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ReportWorkbook.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/workbook/Workbook.h"
#include "service_orders/Public.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTreeWidget>

#include <algorithm>
#include <map>

EXQ_REGISTER_SCREEN(TfrmImpOSForaDeAtuacao)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;
using exq::reports::TabelaDerivada;
using Tela = TfrmImpOSForaDeAtuacao;

// One caption per value of Coluna, in the same order, since cells are addressed by that enum. The
// tree header and the heading row of the workbook both take their text from here.
const char* const kCabecalhos[] = {"Regional",
                                   "Filial Administrativa",
                                   "Filial",
                                   "Dt. Solicitação",
                                   "Dt.Atendida",
                                   "Contrato",
                                   "Nº OS",
                                   "Tipo de OS",
                                   "Dt. OS",
                                   "Dt. Falecimento",
                                   "Falecido",
                                   "Status Análise",
                                   "Usuário",
                                   "Filial Usuário",
                                   "Status Financeiro",
                                   "Tipo Solicitado",
                                   "Cidade onde se encontra o corpo",
                                   "Estado onde se encontra o corpo",
                                   "Endereço onde se encontra o corpo"};
// Catches a column added on one side only. It compares counts, not order, so two swapped captions
// still compile.
static_assert(std::size(kCabecalhos) == Tela::Colunas);

// The legend, in the order the screen shows it, with the image of each caption.
const std::pair<const char*, int> kLegenda[] = {
    {"Não Atendida", 0}, {"Atendida", 1}, {"Rejeitada", 3}, {"Auditada", 2}, {"Indeferida", 4}};

// The five images, drawn once: a list of thousands of requests shares them.
QIcon imagemForaAtuacao(int indice)
{
    // Built on the first call and not at program start, because a QPixmap needs the application
    // object to exist. The position in this list is the index that ImagemDoStatus and kLegenda
    // use, so a new colour goes at the end.
    static const QList<QIcon> imagens = [] {
        QList<QIcon> todas;
        for (const QColor& cor : {QColor(0xf2, 0xc8, 0x1f), QColor(0x2e, 0xb8, 0x2e), QColor(0x2b, 0x6c, 0xd9),
                                  QColor(0xf0, 0x8a, 0x24), QColor(0xd9, 0x2b, 0x2b)}) {
            QPixmap figura(16, 16);
            figura.fill(Qt::transparent);
            QPainter pintor(&figura);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setPen(cor.darker(150));
            pintor.setBrush(cor);
            pintor.drawEllipse(QRectF(2, 2, 12, 12));
            // The painter must let go of the pixmap before the icon takes its copy of it.
            pintor.end();
            todas << QIcon(figura);
        }
        return todas;
    }();
    // Any index outside the list gives an empty icon. ImagemDoStatus relies on this when it
    // answers -1 for a status it does not know.
    return indice >= 0 && indice < imagens.size() ? imagens[indice] : QIcon();
}

// A null or unreadable date becomes an empty string, so the cell stays blank.
QString textoDaData(const QVariant& valor, const QString& formato)
{
    const QDateTime quando = exq::db::asDateTime(valor);
    return quando.isValid() ? quando.toString(formato) : QString();
}

// Tries the database layer's reading of the text first, then the strict dd/MM/yyyy form. An empty
// field ends as an invalid QDate, which periodoForaAtuacao takes as "no limit on this side".
QDate dataForaAtuacao(const exq::MaskedEdit* campo)
{
    const QDateTime quando = exq::db::asDateTime(campo->Texto());
    return quando.isValid() ? quando.date() : QDate::fromString(campo->Texto().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A bounded value a day after an end date: the end day is whole.
void periodoForaAtuacao(ReportFilter& filtro, const QString& coluna, const QDate& de, const QDate& ate)
{
    // Each side is tested by itself, so a period may be open at either end. The column name is
    // pasted into the SQL and must be a constant of this code; the date goes as a parameter.
    if (de.isValid())
        filtro.condicao({coluna + QStringLiteral(" >= ?"), {de}});
    // With an end date of 31/01 the condition is "< 01/02", so a request made on 31/01 at 23:50 is
    // still counted. A "<=" on 31/01 would stop at midnight, when that day begins.
    if (ate.isValid())
        filtro.condicao({coluna + QStringLiteral(" < ?"), {ate.addDays(1)}});
}

} // namespace

TfrmImpOSForaDeAtuacao::TfrmImpOSForaDeAtuacao(QWidget* parent) : TfrmImpPAI(parent)
{
    setObjectName(QStringLiteral("frmImpOSForaDeAtuacao"));
    setWindowTitle(QStringLiteral("OS fora de atuação"));
    lblTitulo->setText(QStringLiteral("Filtros:"));

    // Every combo gets its null entry here, before PrimeiraExibicao fills it. The parent
    // tbsFiltros owns the widget, as it does the other filter fields.
    const auto combo = [this](const char* nome, const QString& sentinela) {
        auto* c = new exq::QueryCombo(tbsFiltros);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEntradaNula(sentinela);
        c->setMinimumWidth(280);
        return c;
    };
    cmbRegional = combo("cmbRegional", QStringLiteral("-- TODAS AS REGIONAIS"));
    cmbFilialAdministrativa =
        combo("cmbFilialAdministrativa", QStringLiteral("-- TODAS AS FILIAIS ADMINISTRATIVAS --"));
    cmbFiliaiUsuario = combo("cmbFiliaiUsuario", QStringLiteral("-- TODAS AS FILIAIS --"));
    clbFilial = new exq::CheckList(tbsFiltros);
    clbFilial->setObjectName(QStringLiteral("clbFilial"));
    clbFilial->setMinimumSize(280, 150);
    chbMarcarTodasFiliais = new QCheckBox(QStringLiteral("Marcar todas"), tbsFiltros);
    chbMarcarTodasFiliais->setObjectName(QStringLiteral("chbMarcarTodasFiliais"));
    const auto dataVazia = [this](const char* nome) {
        auto* campo = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tbsFiltros);
        campo->setObjectName(QString::fromLatin1(nome));
        return campo;
    };
    edtDtSolicitacaoDe = dataVazia("edtDtSolicitacaoDe");
    edtDtSolicitacaoAte = dataVazia("edtDtSolicitacaoAte");
    edtDtAtendimentoDe = dataVazia("edtDtAtendimentoDe");
    edtDtAtendimentoAte = dataVazia("edtDtAtendimentoAte");
    // Zero is the field's minimum and its "not filled in" value: MontaSolicitacoes adds a
    // condition only for numbers above zero.
    const auto numero = [this](const char* nome) {
        auto* campo = new QSpinBox(tbsFiltros);
        campo->setObjectName(QString::fromLatin1(nome));
        campo->setRange(0, 999999999);
        campo->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return campo;
    };
    edtCdContrato = numero("edtCdContrato");
    edtCdOS = numero("edtCdOS");

    // Laid out in an order of their own: the user's branch list under the branches.
    Filtros()
        .campo(QStringLiteral("Regional"), cmbRegional)
        .campo(QStringLiteral("Filial Administrativa"), cmbFilialAdministrativa)
        .campo(QStringLiteral("Filial"), clbFilial)
        .legendaNoTopo()
        .dupla(QString(), chbMarcarTodasFiliais)
        .campo(QStringLiteral("Filial do Usuário"), cmbFiliaiUsuario)
        .periodo(QStringLiteral("Dt. Solicitação De"), edtDtSolicitacaoDe, QStringLiteral("Até"), edtDtSolicitacaoAte)
        .periodo(QStringLiteral("Dt. Atendimento De"), edtDtAtendimentoDe, QStringLiteral("Até"), edtDtAtendimentoAte)
        .dupla(QStringLiteral("Contrato"), edtCdContrato, QStringLiteral("Nº da OS"), edtCdOS);
    // Comes after the chain above has described all the rows, and the widgets named there must
    // already exist.
    MontaFiltros();

    auto* titulo = new QLabel(QStringLiteral("Lista:"), tbsDados);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lsvSolicitacoes = new QTreeWidget(tbsDados);
    lsvSolicitacoes->setObjectName(QStringLiteral("lsvSolicitacoes"));
    lsvSolicitacoes->setRootIsDecorated(false);
    lsvSolicitacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvSolicitacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvSolicitacoes->setIconSize(QSize(16, 16));
    QStringList cabecalhos;
    for (const char* c : kCabecalhos)
        cabecalhos << QString::fromUtf8(c);
    // Setting the labels also gives the tree its number of columns, which the Coluna values index.
    lsvSolicitacoes->setHeaderLabels(cabecalhos);
    lsvSolicitacoes->setMinimumSize(900, 380);
    auto* legenda = new QHBoxLayout;
    legenda->addWidget(new QLabel(QStringLiteral("Legenda: "), tbsDados));
    // Takes the pictures from the same function as the rows, so a changed colour changes the
    // legend with the list.
    for (const auto& [texto, indice] : kLegenda) {
        auto* figura = new QLabel(tbsDados);
        figura->setPixmap(imagemForaAtuacao(indice).pixmap(16, 16));
        legenda->addWidget(figura);
        legenda->addWidget(new QLabel(QString::fromUtf8(texto), tbsDados));
    }
    legenda->addStretch();
    areaDados->addWidget(titulo);
    areaDados->addWidget(lsvSolicitacoes, 1);
    areaDados->addLayout(legenda);
    btnExportarParaExcel = new QPushButton(QStringLiteral("Exportar para Excel"), tbsDados);
    btnExportarParaExcel->setObjectName(QStringLiteral("btnExportarParaExcel"));
    btnExportarParaExcel->setAutoDefault(false);
    botoesDados->addWidget(btnExportarParaExcel);

    // Passes the state of the box on both ways: ticking it marks all the branches, clearing it
    // unmarks them all.
    connect(chbMarcarTodasFiliais, &QCheckBox::toggled, this, [this](bool m) { clbFilial->MarcaTodos(m); });
    connect(btnExportarParaExcel, &QPushButton::clicked, this, [this] { btnExportarParaExcelClick(); });
}

// Maps funAnaliseOS.idStatus to a position in the image list. The numbers do not run in parallel:
// statuses 2 and 3 share image 1, while 4, 5 and 6 give 4, 3 and 2. An unknown status gives -1 and
// the row has no icon.
int TfrmImpOSForaDeAtuacao::ImagemDoStatus(int idStatus)
{
    switch (idStatus) {
    case 1:
        return 0;
    case 2:
    case 3:
        return 1;
    case 4:
        return 4;
    case 5:
        return 3;
    case 6:
        return 2;
    default:
        return -1;
    }
}

// The lists are read from the database at the first showing, not in the constructor. The four are
// loaded whole and independently, so their order among themselves does not matter; focus is set
// once they are filled.
void TfrmImpOSForaDeAtuacao::PrimeiraExibicao()
{
    TfrmImpPAI::PrimeiraExibicao();
    MontaRegional();
    MontaFilialAdministrativa();
    MontaFilial();
    MontaFilialUsuario();
    cmbRegional->setFocus();
}

void TfrmImpOSForaDeAtuacao::MontaRegional()
{
    cmbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpOSForaDeAtuacao::MontaFilialAdministrativa()
{
    cmbFilialAdministrativa->Preenche(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa"
                                                     " FROM tbgFilialAdministrativa ORDER BY nmFilialAdministrativa"),
                                      {}, QStringLiteral("idFilialAdministrativa"),
                                      QStringLiteral("nmFilialAdministrativa"));
}

void TfrmImpOSForaDeAtuacao::MontaFilial()
{
    clbFilial->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

// Same statement as MontaFilial, but the choice filters another branch: that of the user who made
// the request (FU.idFilial), not the one where the order was registered (F.idFilial).
void TfrmImpOSForaDeAtuacao::MontaFilialUsuario()
{
    cmbFiliaiUsuario->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                               QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

bool TfrmImpOSForaDeAtuacao::ConfereDatasDoFiltro()
{
    // Empty dates pass (no condition); a filled one must be a date.
    const QString mensagem = exq::reports::mensagensDeData(exq::reports::LinhaDeDatas::K).inicial;
    // Stops at the first refused field, so the user gets one message at a time. This check has to
    // come before ColetaFiltros: there a mistyped date would turn into an invalid QDate and its
    // limit would silently vanish from the statement.
    for (exq::MaskedEdit* campo : {edtDtSolicitacaoDe, edtDtSolicitacaoAte, edtDtAtendimentoDe, edtDtAtendimentoAte})
        if (!exq::reports::DataValida(*campo, true)) {
            Recusa(campo, mensagem, true);
            return false;
        }
    return true;
}

// Copies the widgets into the members, which are all that the Monta methods read. What is typed
// afterwards has no effect on the statements until this runs again.
void TfrmImpOSForaDeAtuacao::ColetaFiltros()
{
    idRegional = cmbRegional->ChaveOuZero();
    idFilialAdministrativa = cmbFilialAdministrativa->ChaveOuZero();
    idFiliais = Local->ChavesClbLista(clbFilial);
    idFilialUsuario = cmbFiliaiUsuario->ChaveOuZero();
    solicitacaoDe = dataForaAtuacao(edtDtSolicitacaoDe);
    solicitacaoAte = dataForaAtuacao(edtDtSolicitacaoAte);
    atendimentoDe = dataForaAtuacao(edtDtAtendimentoDe);
    atendimentoAte = dataForaAtuacao(edtDtAtendimentoAte);
    cdContrato = edtCdContrato->value();
    cdOS = edtCdOS->value();
}

// The base of the list and of both summaries. It carries no ORDER BY, so that it can be wrapped as
// a derived table, and each column needs a name of its own for the same reason: the two branch
// names are told apart as nmFilial and nmFilialUsuario. In dsLocalCorpo the inner COALESCE drops
// the whole " , city - state" tail when either part is null, so no stray separator is left.
ComandoSql TfrmImpOSForaDeAtuacao::MontaSolicitacoes() const
{
    // Conditions on outer-joined tables narrow the list further than they seem to. Choosing a user
    // branch also leaves out requests whose requester has no branch, because a null FU.idFilial
    // never equals the key.
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("R.idRegional"), idRegional)
        .escolha(QStringLiteral("FA.idFilialAdministrativa"), idFilialAdministrativa)
        .chaves(QStringLiteral("F.idFilial"), idFiliais)
        .escolha(QStringLiteral("FU.idFilial"), idFilialUsuario);
    periodoForaAtuacao(filtro, QStringLiteral("S.dtSolicitacao"), solicitacaoDe, solicitacaoAte);
    // With either attendance date filled, requests whose dtAtendida is null drop out, since a
    // comparison with null is not true.
    periodoForaAtuacao(filtro, QStringLiteral("S.dtAtendida"), atendimentoDe, atendimentoAte);
    // The contract code is bound as text, the order number below as an integer. A contract number
    // also excludes orders without a contract, which the list shows as "Particular".
    if (cdContrato > 0)
        filtro.condicao({QStringLiteral("C.cdContrato = ?"), {QString::number(cdContrato)}});
    if (cdOS > 0)
        filtro.condicao({QStringLiteral("O.cdOS = ?"), {cdOS}});
    // The requester, the requester's branch and the financial status are joined outside, so
    // that no request drops out of the list for want of one of them.
    return filtro.comando(
        QStringLiteral(
            "SELECT S.idAnalise, S.idStatus, S.dtSolicitacao, S.dtAtendida, S.TipoSolicitado, S.flPrioridade,\n"
            "       COALESCE(C.cdContrato, 'Particular') AS cdContrato, O.cdOS, O.dtOS,\n"
            "       COALESCE(O.idCidadeCorpo, 0) AS idCidadeCorpo, COALESCE(O.idEstadoCorpo, 0) AS idEstadoCorpo,\n"
            "       CC.nmCidade AS nmCidadeCorpo, EC.sgEstado AS sgEstadoCorpo, C.idContrato, P.nmPessoa,\n"
            "       UP.nmPessoa AS nmUsuario, PF.dtFalecimento, TS.nmTipoOS, SA.nmStatusAnalise, F.nmFilial,\n"
            "       FA.nmFilialAdministrativa, R.nmRegional, FU.nmFilial AS nmFilialUsuario, SF.nmStatusFinanceiro,\n"
            "       TRIM(O.dsLocalFalecimento || COALESCE(' , ' || CC.nmCidade || ' - ' || EC.sgEstado, ''))"
            " AS dsLocalCorpo\n"
            "FROM funAnaliseOS S\n"
            "JOIN ") +
        QLatin1String(exq::service_orders::kFunOS) +
        QStringLiteral(" O ON O.idOS = S.idOS\n"
                       "LEFT JOIN tbgCidade CC ON CC.idCidade = O.idCidadeCorpo\n"
                       "LEFT JOIN tbgEstado EC ON EC.idEstado = O.idEstadoCorpo\n"
                       "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                       "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaFalecida\n"
                       "JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa\n"
                       "JOIN funTipoOS TS ON TS.idTipoOS = O.idTipoOS\n"
                       "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro\n"
                       "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
                       "JOIN tbgRegional R ON R.idRegional = F.idRegional\n"
                       "JOIN funStatusAnalise SA ON SA.idStatusAnalise = S.idStatus\n"
                       "LEFT JOIN segUsuario SU ON SU.idPessoa = S.idUsuarioSolicita\n"
                       "LEFT JOIN tbgPessoa UP ON UP.idPessoa = SU.idPessoa\n"
                       "LEFT JOIN tbgFilial FU ON FU.idFilial = SU.idFilial\n"
                       "LEFT JOIN funStatusFinanceiro SF ON SF.idStatusFinanceiroOS = S.idStatusFinanceiro\n"));
}

ComandoSql TfrmImpOSForaDeAtuacao::MontaQry() const
{
    // Priority requests first, then the oldest.
    ComandoSql c = MontaSolicitacoes();
    // idAnalise settles ties, so requests with the same priority and date come in the same order
    // at every run.
    c.sql += QStringLiteral("ORDER BY S.flPrioridade DESC, S.dtSolicitacao, S.idAnalise\n");
    return c;
}

// Counts the base rows by region, branch and "yyyyMM" of the order date. The fixed width with the
// year first lets the export sort months as plain text. No order is asked for here, because the
// export sorts the rows in its own map.
ComandoSql TfrmImpOSForaDeAtuacao::MontaResumoMensal() const
{
    return exq::reports::envolve(
        MontaSolicitacoes(),
        TabelaDerivada{QStringLiteral("SELECT X.nmRegional, X.nmFilial, fnFormataData(X.dtOS, 'yyyyMM') AS AnoMes,"
                                      " COUNT(*) AS qtOS"),
                       QStringLiteral("X"),
                       QStringLiteral(" GROUP BY X.nmRegional, X.nmFilial, fnFormataData(X.dtOS, 'yyyyMM')"),
                       {}});
}

// Orders with no state for the body form one group with a null sgEstadoCorpo. The export keeps
// that group and counts it in the total.
ComandoSql TfrmImpOSForaDeAtuacao::MontaResumoEstado() const
{
    return exq::reports::envolve(MontaSolicitacoes(),
                                 TabelaDerivada{QStringLiteral("SELECT X.sgEstadoCorpo, COUNT(*) AS qtOS"),
                                                QStringLiteral("X"),
                                                QStringLiteral(" GROUP BY X.sgEstadoCorpo"),
                                                {}});
}

// Checks the dates, collects the filters, fills the list, and only then lets the base class go on.
// A refused date, a cancelled reading or a database error returns before that last step.
void TfrmImpOSForaDeAtuacao::btnVisualizarClick()
{
    if (!ConfereDatasDoFiltro())
        return;
    // The caption says the list is being built, and comes back also when the statement fails.
    btnVisualizar->setText(QStringLiteral("Aguarde..."));
    // Draws the new caption at once; a normal update would wait until control is back in the event
    // loop.
    btnVisualizar->repaint();
    const auto volta = qScopeGuard([this] {
        btnVisualizar->setText(QStringLiteral("Visualizar"));
        btnVisualizar->repaint();
    });
    ColetaFiltros();
    try {
        if (!PreencheLista())
            return; // cancelled: the list and the filters as they were
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
        return;
    }
    TfrmImpPAI::btnVisualizarClick();
}

bool TfrmImpOSForaDeAtuacao::PreencheLista()
{
    // The expanded copy goes only to SalvaTextoSQL; what is run is the original command with its
    // parameters. The text is saved before the reading, so it is there also when the statement
    // fails.
    const ComandoSql comando = MontaQry();
    const ComandoSql dump = comando.expandido();
    Local->SalvaTextoSQL(dump.sql, QStringLiteral("OSForaDeAtuacao - MontaQry.SQL"), QString(), dump.params);
    // Read off the window's thread, with the progress line and "Cancelar" of a report's reading.
    const auto lidas = LeLinhas({comando});
    // Returns before the tree is touched, so a cancelled reading leaves the previous rows in
    // place.
    if (!lidas)
        return false;
    exq::reports::LinhasLidas q(*lidas->front());
    // The items are first gathered without a parent. The tree takes ownership of them in
    // addTopLevelItems, after the old ones are deleted by clear.
    QList<QTreeWidgetItem*> linhas;
    while (q.next()) {
        auto* item = new QTreeWidgetItem;
        const auto texto = [&q](const char* campo) { return q.text(QString::fromLatin1(campo)).trimmed(); };
        // Stores the text for the screen and, under Qt::UserRole, the typed date for the workbook.
        // With comHora false only the QDate is kept, so the exported cell has no time of day. A
        // null date stores nothing, and the export takes the missing value as an empty cell.
        const auto quando = [&](Coluna coluna, const char* campo, const QString& formato, bool comHora) {
            const QVariant valor = q.value(QString::fromLatin1(campo));
            item->setText(coluna, textoDaData(valor, formato));
            const QDateTime dt = exq::db::asDateTime(valor);
            if (dt.isValid())
                item->setData(coluna, Qt::UserRole, comHora ? QVariant(dt) : QVariant(dt.date()));
        };
        item->setText(Regional, texto("nmRegional"));
        // Carries the key of the request with the row. The export writes this column from its
        // text, so the key does not reach the sheet.
        item->setData(Regional, Qt::UserRole, q.integer(QStringLiteral("idAnalise")));
        item->setIcon(Regional, imagemForaAtuacao(ImagemDoStatus(int(q.integer(QStringLiteral("idStatus"))))));
        item->setText(FilialAdministrativa, texto("nmFilialAdministrativa"));
        item->setText(Filial, texto("nmFilial"));
        quando(DtSolicitacao, "dtSolicitacao", QStringLiteral("dd/MM/yyyy"), false);
        quando(DtAtendida, "dtAtendida", QStringLiteral("dd/MM/yyyy"), false);
        item->setText(Contrato, texto("cdContrato"));
        item->setText(NumeroOS, texto("cdOS"));
        // Kept as a number beside the text so that the workbook gets a numeric cell. The contract
        // column stays text, since it may hold "Particular".
        item->setData(NumeroOS, Qt::UserRole, q.integer(QStringLiteral("cdOS")));
        item->setText(TipoOS, texto("nmTipoOS"));
        quando(DtOS, "dtOS", QStringLiteral("dd/MM/yyyy HH:mm"), true);
        quando(DtFalecimento, "dtFalecimento", QStringLiteral("dd/MM/yyyy HH:mm"), true);
        item->setText(Falecido, texto("nmPessoa"));
        item->setText(StatusAnalise, texto("nmStatusAnalise"));
        item->setText(Usuario, texto("nmUsuario"));
        item->setText(FilialUsuario, texto("nmFilialUsuario"));
        item->setText(StatusFinanceiro, texto("nmStatusFinanceiro"));
        item->setText(TipoSolicitado, texto("TipoSolicitado"));
        item->setText(CidadeCorpo, texto("nmCidadeCorpo"));
        item->setText(EstadoCorpo, texto("sgEstadoCorpo"));
        item->setText(EnderecoCorpo, texto("dsLocalCorpo"));
        linhas << item;
    }
    // Updates are held back while the rows are swapped, so the tree is painted once and not in an
    // emptied state in between.
    lsvSolicitacoes->setUpdatesEnabled(false);
    lsvSolicitacoes->clear();
    lsvSolicitacoes->addTopLevelItems(linhas);
    lsvSolicitacoes->setUpdatesEnabled(true);
    return true;
}

// Reads the two summaries, then writes three blocks down one sheet: the list, the counts per
// branch and month, and the share of each state. Returns the path of the saved workbook, or an
// empty string when the reading is cancelled or the database fails.
QString TfrmImpOSForaDeAtuacao::btnExportarParaExcelClick()
{
    Local->MSG_Carregando(QStringLiteral("Exportando para Excel... Aguarde."));
    // Closes the waiting message on every way out, the early returns included.
    const auto fecha = qScopeGuard([] { Local->CarregandoFechar(); });

    using namespace exq::excel;
    using exq::workbook::CellStyle;
    CellStyle titulo;
    titulo.fontSize = 14;
    titulo.bold = true;
    CellStyle cabecalho;
    cabecalho.fontSize = 11;
    cabecalho.bold = true;
    CellStyle conteudo;
    conteudo.fontSize = 10;
    // The date and percentage styles start as copies of conteudo, so its font size has to be set
    // before this point.
    CellStyle dia = conteudo;
    dia.numberFormat = QStringLiteral("dd/mm/yyyy");
    CellStyle diaHora = conteudo;
    // These are spreadsheet formats, not Qt ones: "mm" is the month after "dd/" and the minutes
    // after "hh:", where Qt would write "MM" for the month.
    diaHora.numberFormat = QStringLiteral("dd/mm/yyyy hh:mm");
    CellStyle porcento = conteudo;
    porcento.numberFormat = QStringLiteral("0.00");

    ReportSheet folha;
    folha.name = QStringLiteral("OS Fora de Atuação");
    folha.paper = exq::workbook::Paper::A4;
    folha.fontName = QStringLiteral("Tahoma");
    folha.alignment = exq::workbook::Alignment::Left;
    folha.headings = {{1, 1, QStringLiteral("OS Fora de Atuação"), titulo}};

    QString caminho;
    try {
        // The summaries first, read off the window's thread with the progress line and "Cancelar"
        // of a report's reading: a statement that fails, or a reading cancelled, leaves no file.
        const ComandoSql mensal = MontaResumoMensal();
        const ComandoSql estado = MontaResumoEstado();
        for (const auto& [comando, arquivo] :
             {std::pair{&mensal, "OSForaDeAtuacao - Meses.SQL"}, std::pair{&estado, "OSForaDeAtuacao - Resumo.SQL"}}) {
            const ComandoSql dump = comando->expandido();
            Local->SalvaTextoSQL(dump.sql, QString::fromLatin1(arquivo), QString(), dump.params);
        }
        // The results come in the order of the commands: [0] is the monthly count and [1] the
        // count by state.
        const auto resumos = LeLinhas({mensal, estado});
        if (!resumos)
            return {};
        // Months in calendar order; branches by region and name.
        std::map<QString, int> meses; // "yyyyMM" -> column
        // The pair as key sorts by region first and then by branch. Names are trimmed before they
        // become a key, and "+=" adds up rows that fall on the same one.
        std::map<std::pair<QString, QString>, QMap<QString, qint64>> porFilial;
        {
            exq::reports::LinhasLidas q(*(*resumos)[0]);
            while (q.next()) {
                const QString anoMes = q.text(QStringLiteral("AnoMes"));
                // An order without a date has no month column to go to. It is left out of this
                // table but still counted in the table by state.
                if (anoMes.isEmpty())
                    continue;
                // Only the month is recorded here; its column number is given when the headings
                // are written, once all the months are known.
                meses.emplace(anoMes, 0);
                porFilial[{q.text(QStringLiteral("nmRegional")).trimmed(),
                           q.text(QStringLiteral("nmFilial")).trimmed()}][anoMes] += q.integer(QStringLiteral("qtOS"));
            }
        }
        // The state stays a QVariant so that the sort can tell a null from a text.
        QList<std::pair<QVariant, qint64>> estados;
        qint64 totalEstados = 0;
        {
            exq::reports::LinhasLidas q(*(*resumos)[1]);
            while (q.next()) {
                estados.append({q.value(QStringLiteral("sgEstadoCorpo")), q.integer(QStringLiteral("qtOS"))});
                totalEstados += estados.last().second;
            }
            // States in alphabetical order, an order without one first.
            std::sort(estados.begin(), estados.end(), [](const auto& a, const auto& b) {
                const bool semA = exq::db::isNull(a.first);
                const bool semB = exq::db::isNull(b.first);
                // When just one of the two is null, that one goes first. When both are null the
                // comparison below sees two empty strings and answers false, as std::sort requires
                // for equal elements.
                if (semA != semB)
                    return semA;
                return a.first.toString() < b.first.toString();
            });
        }

        // Every cell is written row after row: only the row being written stays in memory.
        ReportWorkbook livro(QStringLiteral("OS Fora de Atuação"), {}, {.constantMemory = true});
        exq::workbook::Sheet& planilha = livro.beginSheet(folha);
        ColumnWidths larguras;
        // Takes rows and columns counted from 1 and writes them counted from 0: (4, 1) becomes
        // cell (3, 0). The width is measured on the shown text, since a typed date or number has
        // no text of its own. Rows must be given in rising order, because earlier ones are no
        // longer in memory.
        const auto escreve = [&](int linha, int coluna, const QVariant& valor, const CellStyle& estilo,
                                 const QString& mostrado) {
            planilha.write(linha - 1, coluna - 1, valor, estilo);
            larguras.measure(coluna, mostrado);
        };
        const auto cabeca = [&](int linha, int coluna, const QString& texto) {
            escreve(linha, coluna, texto, cabecalho, texto);
        };

        // The list as it is on the screen.
        for (int c = 0; c < Colunas; ++c)
            cabeca(4, c + 1, QString::fromUtf8(kCabecalhos[c]));
        // The rows come from the tree and not from a new query, so the sheet repeats what the
        // screen shows.
        const int itens = lsvSolicitacoes->topLevelItemCount();
        for (int i = 0; i < itens; ++i) {
            const QTreeWidgetItem* item = lsvSolicitacoes->topLevelItem(i);
            const int linha = 5 + i;
            for (int c = 0; c < Colunas; ++c) {
                const QString mostrado = item->text(c);
                const QVariant tipado = item->data(c, Qt::UserRole);
                // These are the four columns filled through the "quando" helper of PreencheLista.
                // The two that keep a time there must be the two that get diaHora here.
                if (c == DtSolicitacao || c == DtAtendida || c == DtOS || c == DtFalecimento) {
                    if (tipado.isValid())
                        escreve(linha, c + 1, tipado, c == DtOS || c == DtFalecimento ? diaHora : dia, mostrado);
                    else
                        escreve(linha, c + 1, QVariant(), conteudo, QString());
                } else if (c == NumeroOS) {
                    escreve(linha, c + 1, tipado, conteudo, mostrado);
                } else {
                    escreve(linha, c + 1, mostrado, conteudo, mostrado);
                }
            }
        }
        // Leaves one blank row under the list. With 10 items the rows are 5 to 14, row 15 stays
        // empty and the count goes to row 16; with none it goes to row 6.
        int linha = 5 + itens + 1;
        cabeca(linha, 1, QStringLiteral("Qtd.:  ") + QString::number(itens));

        // The orders per branch and month, and each month's total.
        linha += 3;
        cabeca(linha, 1, QStringLiteral("Regional"));
        cabeca(linha, 2, QStringLiteral("Filial"));
        int coluna = 3;
        // The loop takes the map's values by reference and fills in the columns, from 3 on because
        // the first two hold region and branch. Months "202312" and "202401" get columns 3 and 4,
        // headed "12/2023" and "01/2024".
        for (auto& [anoMes, posicao] : meses) {
            posicao = coluna++;
            cabeca(linha, posicao, anoMes.mid(4, 2) + u'/' + anoMes.left(4));
        }
        QMap<QString, qint64> totais;
        for (const auto& [filial, contagens] : porFilial) {
            ++linha;
            escreve(linha, 1, filial.first, conteudo, filial.first);
            escreve(linha, 2, filial.second, conteudo, filial.second);
            for (const auto& [anoMes, posicao] : meses) {
                // A month in which the branch has no orders gives 0, so the table has a number in
                // every cell.
                const qint64 n = contagens.value(anoMes);
                escreve(linha, posicao, n, conteudo, QString::number(n));
                totais[anoMes] += n;
            }
        }
        ++linha;
        cabeca(linha, 1, QStringLiteral("TOTAL"));
        for (const auto& [anoMes, posicao] : meses)
            escreve(linha, posicao, totais.value(anoMes), cabecalho, QString::number(totais.value(anoMes)));

        // The share of each state, in hundredths of a percent rounded half up.
        linha += 3;
        cabeca(linha, 1, QStringLiteral("Estado"));
        cabeca(linha, 2, QStringLiteral("Qtd. OS"));
        cabeca(linha, 3, QStringLiteral("%"));
        for (const auto& [sigla, quantos] : estados) {
            ++linha;
            // Integer arithmetic; adding totalEstados before dividing by twice the total does the
            // rounding. For 2 orders of 3: (40000 + 3) / 6 = 6667, shown as 66.67. For 1 of 800,
            // exactly 12.5 hundredths: (20000 + 800) / 1600 = 13, shown as 0.13. Each line is
            // rounded alone, so three states with one order each add up to 99.99. The test for
            // zero keeps the division defined.
            const qint64 centesimos = totalEstados > 0 ? (quantos * 20000 + totalEstados) / (2 * totalEstados) : 0;
            const double parte = double(centesimos) / 100.0;
            escreve(linha, 1, sigla.toString().trimmed(), conteudo, sigla.toString().trimmed());
            escreve(linha, 2, quantos, conteudo, QString::number(quantos));
            escreve(linha, 3, parte, porcento, QString::number(parte, 'f', 2));
        }
        // The widths are known only after the last cell has been measured, and must be set before
        // the workbook is saved.
        larguras.apply(planilha);
        caminho = livro.save();
        openReportWorkbook(caminho);
    } catch (const exq::workbook::WorkbookError& erro) {
        // Goes on to the final return: the path is still empty if the error came before save gave
        // one back.
        Local->MSG_OK(erro.text(), true);
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
        return {};
    }
    return caminho;
}
