/*
 * Lists the analysis requests of orders registered in branches the user can see, and starts what
 * follows a decision. MontaLista turns the filter into a query and stores the rows in lista_, and
 * PreencheLista draws them. A double click goes back from the item to its row by idAnalise, and
 * the row's status decides the next step: open the order, open the waiver form or print the
 * receipt. The last two need a released payment and a confirmed option, and they leave a line in
 * the order's history.
 */
#include "supervision/screens/ufrmSolicitacoesUsuario.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/ReportScreen.h"
#include "core/services/LinhaDeEndereco.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"
#include "core/widgets/ScreenFit.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"
#include "supervision/ForaAtuacaoOS.h"
#include "supervision/Public.h"
#include "supervision/screens/AberturaDaOS.h"
#include "supervision/screens/dispensa/ufrmCadDispensa.h"
#include "supervision/screens/ufrmOpcaoAnalise.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <memory>

EXQ_REGISTER_SCREEN(TfrmSolicitacoesUsuario)

namespace {

constexpr int kChave = Qt::UserRole; // idAnalise of a row
// cntFatura.idTipoFatura of a plan's monthly invoice.
constexpr int kFaturaDoPlano = 2;
// The dataset the receipt's template reads.
constexpr const char* kDatasetRecibo = "frxDBDataset1";

// A request not yet attended has no dtAtendida; its invalid date becomes an empty cell.
QString Data(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The receipt of an order (:os): its receiving branch with address, phones and CNPJ, the
// company's name and logo, the applicant, twelve times the plan instalment of the month of the
// death (0 without one), the server's date and the attendant (:atendente).
QString SqlRecibo(const exq::db::Dialect& dialeto)
{
    // The arg() call belongs to the long literal alone and fills %1 and %2 with month-end
    // expressions. Equal month ends mean the same month and year: an invoice due on day 10 and a
    // death on day 25 of one month both give its last day. If several invoices match, the lowest
    // idFatura counts. An instalment of 4590 cents gives 55080, and no match gives 0. The LEFT
    // JOINs keep the row when branch, company or person is missing.
    return QStringLiteral("SELECT ") +
           exq::sql::LinhaDeEndereco(QStringLiteral("VW.nmLogradouro"), QStringLiteral("FL.nnEndereco"),
                                     QStringLiteral("VW.nmBairro")) +
           QStringLiteral(" AS Endereco, ") +
           exq::sql::CidadeUF(QStringLiteral("VW.nmCidade"), QStringLiteral("VW.sgEstado")) +
           QStringLiteral(
               " AS Cidade, "
               "FL.cdTelefones AS Telefone, formatarCNPJ(FL.cdCNPJ) AS cdCNPJ, "
               "(SELECT IM.Imagem FROM tbgImagem IM WHERE IM.idImagem = E.idImagemLogomarca) AS ImagemEmpresa, "
               "E.nmRazaoSocial, PS.nmPessoa AS nmSolicitante, "
               // Integer cents: twelve instalments are exact.
               "12 * COALESCE((SELECT FT.vlFatura FROM cntFatura FT WHERE FT.idContrato = OS.idContrato "
               "AND FT.idTipoFatura = :plano AND %1 = %2 ORDER BY FT.idFatura LIMIT 1), 0) AS vlFatura, "
               "OS.cdOS, fnDataServidor() AS dtAtual, CAST(:atendente AS VARCHAR(150)) AS nmAtendente "
               "FROM funOS OS "
               "LEFT JOIN tbgFilial FL ON FL.idFilial = OS.idFilialDestino "
               "LEFT JOIN vwEndereco VW ON VW.idLogradouro = FL.idLogradouro "
               "LEFT JOIN tbgEmpresa E ON E.idEmpresa = FL.idEmpresa "
               "LEFT JOIN tbgPessoa PS ON PS.idPessoa = OS.idPessoaSolicitante "
               "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = OS.idPessoaFalecida "
               "WHERE OS.idOS = :os")
               .arg(dialeto.endOfMonth(QStringLiteral("FT.dtVencimento")),
                    dialeto.endOfMonth(QStringLiteral("PF.dtFalecimento")));
}

} // namespace

TfrmSolicitacoesUsuario::TfrmSolicitacoesUsuario(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmSolicitacoesUsuario"));
    setWindowTitle(QStringLiteral("Solicitações Enviadas do Usuário"));
    auto* layout = new QVBoxLayout(this);

    lblNota =
        new QLabel(QStringLiteral("Realize um \"Duplo Clique\" no item selecionado para corrigir ou finalizar o que "
                                  "foi liberado para a Solicitação selecionada."),
                   this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    layout->addWidget(lblNota);

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Filtrar Por:"), this));
    cbbFiltrarPor = new QComboBox(this);
    cbbFiltrarPor->setObjectName(QStringLiteral("cbbFiltrarPor"));
    cbbFiltrarPor->addItems({QStringLiteral("NÃO ATENDIDAS"), QStringLiteral("ATENDIDAS"), QStringLiteral("OS")});
    filtros->addWidget(cbbFiltrarPor);
    // No mask, since the field takes an order number of any length up to ten characters.
    medtFiltro = new exq::MaskedEdit(QString(), this);
    medtFiltro->setObjectName(QStringLiteral("medtFiltro"));
    medtFiltro->setToolTip(QStringLiteral("Informe o Número da OS"));
    medtFiltro->setMaxLength(10);
    // Routes the field's key presses through eventFilter, which is how Enter in it starts the
    // search.
    medtFiltro->installEventFilter(this);
    filtros->addWidget(medtFiltro);
    filtros->addStretch(1);
    layout->addLayout(filtros);

    LSV = exq::controles::ListaDeLinhas(this, "LSV",
                                        {QStringLiteral("Dt. Solicitação"), QStringLiteral("Dt. Atendida"),
                                         QStringLiteral("Nº OS"), QStringLiteral("Filial"), QStringLiteral("Status"),
                                         QStringLiteral("Status Financeiro"), QStringLiteral("Descrição")});
    // The rows keep the order of the query; a click on the header does not change it.
    LSV->header()->setSectionsClickable(false);
    for (const auto& [coluna, largura] :
         {std::pair{DtSolicitacao, 95}, std::pair{DtAtendida, 95}, std::pair{NumeroOS, 70}, std::pair{Filial, 160},
          std::pair{Status, 190}, std::pair{StatusFinanceiro, 170}})
        LSV->setColumnWidth(coluna, largura);
    exq::controles::SelecionaAoEntrar(LSV);
    layout->addWidget(LSV, 1);

    // activated is emitted for a choice by the user, even when the same entry is picked again, so
    // choosing the current filter once more reads the list anew.
    connect(cbbFiltrarPor, &QComboBox::activated, this, [this] { cbbFiltrarPorClick(); });
    connect(LSV, &QTreeWidget::itemDoubleClicked, this, [this] { LSVDblClick(); });
    resize(1000, 450);
}

// The filter starts on its first entry, so the screen opens with the unattended requests already
// loaded. The number field is of use to the PorOS filter alone and stays hidden until that is
// chosen.
void TfrmSolicitacoesUsuario::FormShow()
{
    MontaLista();
    medtFiltro->hide();
}

// Escape closes the screen before the base class sees the key.
bool TfrmSolicitacoesUsuario::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// Takes key presses of the number field and nothing else; other events and objects go to the base
// class. Returning true consumes the key, so the field does not process it.
bool TfrmSolicitacoesUsuario::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == medtFiltro && event->type() == QEvent::KeyPress)
        return medtFiltroKeyDown(static_cast<QKeyEvent*>(event));
    return TfrmSimples::eventFilter(watched, event);
}

void TfrmSolicitacoesUsuario::cbbFiltrarPorClick()
{
    // Choosing the order filter just opens an empty field. The list keeps its present rows until
    // Enter is pressed, because there is no number to search for yet.
    if (cbbFiltrarPor->currentIndex() == PorOS) {
        medtFiltro->show();
        medtFiltro->clear();
        medtFiltro->setFocus();
        return;
    }
    medtFiltro->hide();
    MontaLista();
}

bool TfrmSolicitacoesUsuario::medtFiltroKeyDown(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the one on the numeric keypad; both start the
    // search.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    MontaLista();
    return true;
}

// Reads the requests for the current filter into lista_ and redraws. An invalid order number or a
// failing query returns before lista_ is touched.
void TfrmSolicitacoesUsuario::MontaLista()
{
    QString sql = QStringLiteral(
        "SELECT S.idAnalise, S.idOS, S.idStatus, S.idStatusFinanceiro, S.dtSolicitacao, S.dtAtendida, S.dsSUPER, "
        "O.cdOS, VF.nmFilial, SA.nmStatusAnalise, SF.nmStatusFinanceiro "
        "FROM funAnaliseOS S "
        "JOIN funOS O ON O.idOS = S.idOS "
        // The requests of every order registered in a branch the user sees, whoever sent them.
        "JOIN vwVisibilidadeFilialUsuario VF ON VF.idFilial = O.idFilialCadastro AND VF.idUsuario = :usuario "
        "JOIN funStatusAnalise SA ON SA.idStatusAnalise = S.idStatus "
        "LEFT JOIN funStatusFinanceiro SF ON SF.idStatusFinanceiroOS = S.idStatusFinanceiro ");
    exq::db::SqlParams params{{":usuario", Local->idUsuario}};
    switch (cbbFiltrarPor->currentIndex()) {
    case Atendidas:
        sql += QStringLiteral("WHERE S.dtAtendida IS NOT NULL ");
        break;
    case PorOS: {
        const QString numero = medtFiltro->text().trimmed();
        // A blank number is not an error: it empties the list without going to the database.
        if (numero.isEmpty()) {
            lista_.clear();
            PreencheLista();
            return;
        }
        bool ok = false;
        const int cdOS = numero.toInt(&ok);
        // Ten characters can hold more than an int: "9999999999" makes toInt fail and brings the
        // message, just like letters or a negative number.
        if (!ok || cdOS < 0) {
            Local->MSG_OK(QStringLiteral("Informe um número de OS válido!"), true);
            medtFiltro->setFocus();
            return;
        }
        sql += QStringLiteral("WHERE O.cdOS = :cdOS ");
        params.add(QStringLiteral(":cdOS"), cdOS);
        break;
    }
    // The unattended requests are the default, so an index without a case of its own also gets a
    // WHERE.
    default:
        sql += QStringLiteral("WHERE S.dtAtendida IS NULL ");
    }
    // The newest request first within a priority.
    sql += QStringLiteral("ORDER BY S.flPrioridade DESC, S.dtSolicitacao DESC, S.idAnalise DESC");

    // Every row is read before the list changes: a failing query leaves it as it was.
    std::vector<Solicitacao> linhas;
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next())
        linhas.push_back(
            {static_cast<int>(q.integer(QStringLiteral("idAnalise"))),
             static_cast<int>(q.integer(QStringLiteral("idOS"))),
             static_cast<int>(q.integer(QStringLiteral("idStatus"))),
             static_cast<int>(q.integer(QStringLiteral("idStatusFinanceiro"))), q.date(QStringLiteral("dtSolicitacao")),
             q.date(QStringLiteral("dtAtendida")), q.text(QStringLiteral("cdOS")).trimmed(),
             q.text(QStringLiteral("nmFilial")).trimmed(), q.text(QStringLiteral("nmStatusAnalise")).trimmed(),
             q.text(QStringLiteral("nmStatusFinanceiro")).trimmed(), q.text(QStringLiteral("dsSUPER")).trimmed()});
    lista_ = std::move(linhas);
    PreencheLista();
}

// Redraws the tree from lista_ alone, without a query. The key kept in the first column is what
// Selecionada uses to find the row again.
void TfrmSolicitacoesUsuario::PreencheLista()
{
    LSV->clear();
    for (const Solicitacao& s : lista_) {
        auto* item = new QTreeWidgetItem(LSV);
        item->setData(DtSolicitacao, kChave, s.idAnalise);
        item->setText(DtSolicitacao, Data(s.dtSolicitacao));
        item->setText(DtAtendida, Data(s.dtAtendida));
        item->setText(NumeroOS, s.cdOS);
        item->setText(Filial, s.nmFilial);
        item->setText(Status, s.nmStatusAnalise);
        item->setText(StatusFinanceiro, s.nmStatusFinanceiro);
        item->setText(Descricao, s.dsSUPER);
    }
}

// The pointer leads into lista_ and is valid until MontaLista replaces or clears it, so a caller
// that does more than read it at once should copy the row. With nothing selected the result is
// null.
const TfrmSolicitacoesUsuario::Solicitacao* TfrmSolicitacoesUsuario::Selecionada() const
{
    const QList<QTreeWidgetItem*> selecionados = LSV->selectedItems();
    if (selecionados.isEmpty())
        return nullptr;
    const int idAnalise = selecionados.first()->data(DtSolicitacao, kChave).toInt();
    for (const Solicitacao& s : lista_)
        if (s.idAnalise == idAnalise)
            return &s;
    return nullptr;
}

void TfrmSolicitacoesUsuario::LSVDblClick()
{
    const Solicitacao* selecionada = Selecionada();
    if (!selecionada)
        return;
    // A copy: what follows may refill the list.
    const Solicitacao s = *selecionada;
    namespace sv = exq::supervision;
    // A refused request has nothing to pay or waive, so it leads straight to the order.
    if (s.idStatus == sv::kAnaliseIndeferida) {
        sv::AbreOSNaLista(s.idOS);
        return;
    }
    // From here on the two statuses with a follow-up remain: twelve instalments and waiver. Any
    // other one, including a request still waiting, ends with this message.
    if (s.idStatus != sv::kAnaliseDeferida12Parcelas && s.idStatus != sv::kAnaliseDeferidaDispensa) {
        Local->MSG_OK(QStringLiteral("Status da Dispensa: Não Precisa de Atendimento Opcional"), false);
        return;
    }
    // Stands before the split, so the waiver and the receipt both wait for the release of the
    // payment.
    if (s.idStatusFinanceiro != kPagamentoLiberado) {
        Local->MSG_OK(QStringLiteral("Pagamento Ainda Não Liberado pelo Financeiro!"), false);
        return;
    }
    if (s.idStatus == sv::kAnaliseDeferidaDispensa) {
        if (!ConfirmaOpcao(QString::fromUtf8(sv::kOpcaoDispensa)))
            return;
        // The waiver is registered there from scratch, in a new window each time.
        auto* dispensa = new TfrmCadDispensa;
        // Inside the main window the form becomes an MDI child. Without an area it is a window of
        // its own and nobody holds the pointer, so it deletes itself when closed.
        if (Local->AreaMDI) {
            exq::screen::MostraComoFilha(Local->AreaMDI, dispensa);
        } else {
            dispensa->setAttribute(Qt::WA_DeleteOnClose);
            dispensa->show();
        }
        // Written once the form has been opened: the line notes that the waiver was asked for, not
        // that it was saved.
        InsereHistoricoOS(s.idOS, QStringLiteral("SOLICITADO DISPENSA: OS FORA DE ATUAÇÃO."));
        return;
    }
    if (ConfirmaOpcao(QString::fromUtf8(sv::kOpcaoRecibo)))
        MontaRecibo(s.idOS);
}

// Shows the option that the decision already fixed and asks for confirmation. Any result other
// than mrOk counts as a no, and the caller then does nothing.
bool TfrmSolicitacoesUsuario::ConfirmaOpcao(const QString& opcao)
{
    // Without owner, released here once the choice is read.
    std::unique_ptr<TfrmOpcaoAnalise> dialogo = std::make_unique<TfrmOpcaoAnalise>();
    dialogo->FixaOpcao(opcao);
    dialogo->lbl7->setText(QStringLiteral("Escolher a Forma que será Feita o Atendimento desta OS Dispensa de 12 "
                                          "Parcelas Pagar Valor equivalente a mensalidade vigente"));
    return dialogo->exec() == mrOk;
}

// A failure to write the history is shown and turned into false, so no std::exception leaves this
// method. The callers do not test the result: the waiver form or the receipt stays available even
// when its history line could not be written.
bool TfrmSolicitacoesUsuario::InsereHistoricoOS(int idOS, const QString& texto)
{
    try {
        exq::db::StoredProc proc(DM->ADOConnection1, QStringLiteral("SPIfunHistoricoOs"));
        proc.setParam(QStringLiteral("@idOs"), idOS)
            .setParam(QStringLiteral("@idPessoa"), Local->idUsuario)
            .setParam(QStringLiteral("@dtHistorico"), Local->DataServidor())
            .setParam(QStringLiteral("@dsHistorico"), texto);
        proc.ExecProc();
        return true;
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: \n\n") +
                          QString::fromUtf8(erro.what()),
                      true);
        return false;
    }
}

QString TfrmSolicitacoesUsuario::ModeloRecibo() const
{
    return QStringLiteral("ReciboOSForaAtuacao.fr3");
}

// Builds the receipt completely before anything is noted or shown. Loading, reading and preparing
// share one try block, so a failure in any of them shows one message and returns false with no
// history line.
bool TfrmSolicitacoesUsuario::MontaRecibo(int idOS)
{
    exq::report::Report relatorio;
    try {
        relatorio.load(ModeloRecibo(), exq::report::MissingTemplate::Error);
        relatorio.setRecordNumber(
            DM->ADOConnection1.scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{":os", idOS}})
                .toString());
        // The row is read here: the history line below stands for a receipt that was built.
        exq::report::QueryDataset qryUltimosDesejos(
            DM->ADOConnection1, SqlRecibo(DM->ADOConnection1.dialect()),
            {{":os", idOS}, {":plano", kFaturaDoPlano}, {":atendente", Local->Nome}});
        // Opened before the column names are asked for, since they are taken from the result.
        qryUltimosDesejos.open();
        const QStringList campos = qryUltimosDesejos.fields();
        std::vector<exq::report::Row> linhas;
        exq::report::Row linha;
        // The same row object is refilled on each pass; push_back stores a copy of it.
        while (qryUltimosDesejos.next(linha))
            linhas.push_back(linha);
        // The template finds its data by this dataset name, so the constant and the name used in
        // the template have to agree.
        relatorio.bindRows(QString::fromLatin1(kDatasetRecibo), campos, std::move(linhas));
        exq::reports::ReportScreen::DefineVariaveisComuns(relatorio);
        // A fault of the template shows here, before anything is noted.
        relatorio.prepare();
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("Erro ao imprimir o recibo: \n\n") + QString::fromUtf8(erro.what()), true);
        return false;
    }
    // Stands outside the try block because InsereHistoricoOS reports its own failures; the preview
    // follows in either case.
    InsereHistoricoOS(idOS, QStringLiteral("IMPRESSO RECIBO: OS FORA DE ATUAÇÃO."));
    relatorio.showPreview(this);
    return true;
}
