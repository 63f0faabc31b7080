/*
 * Settles unpaid invoices of a service order or a sale on a day the operator picks, under a user
 * the operator picks. Enter in the code box makes MontaFaturas fill the on-screen list and
 * faturas_ together, row for row, and later steps depend on that match. The button checks the
 * date, the ticked rows and the user, may first have documents recorded in a dialog, and then
 * settles each ticked invoice and its service lines through stored procedures. podebaixar carries
 * the outcome of the document step to the settlement, and the list is read again afterwards.
 */
#include "service_orders/screens/ufrmBaixaRetroativa.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ControlesOS.h"
#include "service_orders/screens/ufrmDocumentosDaBaixa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

EXQ_REGISTER_SCREEN(TfrmBaixaRetroativa)

namespace {

// A procedure's run that must have written its row: a refusal fails the invoice as an error does.
void executa(exq::db::StoredProc& sp, const QString& referencia)
{
    // A return code of -1 becomes a DbError, so a refusal leaves the caller's try block before
    // commit() just as a database error does, and one catch handles both.
    sp.ExecProc();
    if (sp.Retorno() == -1) {
        const QString motivo = exq::db::refusalReason(sp);
        // With a reason the text ends in ": " and the reason; without one it ends in a plain full
        // stop, so the operator doesn't see a dangling colon.
        throw exq::db::DbError(
            QStringLiteral("%1 recusou a baixa da fatura %2%3")
                .arg(sp.name(), referencia, motivo.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + motivo));
    }
}

// An empty list reads "nenhuma", so the closing message still says something after its label when
// the first invoice fails and none was settled.
QString lista(const QStringList& referencias)
{
    return referencias.isEmpty() ? QStringLiteral("nenhuma") : referencias.join(QStringLiteral(", "));
}

} // namespace

TfrmBaixaRetroativa::TfrmBaixaRetroativa(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Baixa Retroativa"));
    exq::direitos::SetTag(this, kDireito);
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    cmbTipo = nomeado(new QComboBox(this), "cmbTipo");
    // The order matters: Venda() takes index 1 for a sale and anything else for an order.
    cmbTipo->addItems({QStringLiteral("OS"), QStringLiteral("VENDA")});
    topo->addWidget(new QLabel(QStringLiteral("Tipo a ser Baixo:"), this), 0, 0);
    topo->addWidget(cmbTipo, 0, 1);
    lblOsVenda = Rotulo(this, "lblOsVenda", QStringLiteral("Código da OS:"));
    EdtCdOs = nomeado(new TIntegerEdt(this), "EdtCdOs");
    topo->addWidget(lblOsVenda, 1, 0);
    topo->addWidget(EdtCdOs, 1, 1);
    lblCliente = Rotulo(this, "lblCliente", QStringLiteral("Solicitante da OS:"));
    LblAssociado = Rotulo(this, "LblAssociado", QString());
    topo->addWidget(lblCliente, 2, 0);
    topo->addWidget(LblAssociado, 2, 1, 1, 2);
    topo->setColumnStretch(2, 1);
    layout->addLayout(topo);
    LsvFaturas = ListaDeLinhas(this, "LsvFaturas",
                               {QStringLiteral("Referência"), QStringLiteral("Valor"), QStringLiteral("Vencimento")});
    SelecionaPrimeiraAoEntrar(LsvFaturas);
    layout->addWidget(LsvFaturas, 1);
    auto* baixa = new QGridLayout;
    CmbUsuario = nomeado(new QComboBox(this), "CmbUsuario");
    baixa->addWidget(new QLabel(QStringLiteral("Selecione o usuário para registrar a Baixa:"), this), 0, 0);
    baixa->addWidget(CmbUsuario, 0, 1);
    EdtDtBaixa = Mascara(this, "EdtDtBaixa", exq::MaskedEdit::Tipo::Data);
    baixa->addWidget(new QLabel(QStringLiteral("Data de Baixa:"), this), 1, 0);
    baixa->addWidget(EdtDtBaixa, 1, 1);
    chkDocumentos = Caixa(this, "chkDocumentos", QStringLiteral("Registrar Documentos"));
    baixa->addWidget(chkDocumentos, 2, 1);
    baixa->setColumnStretch(1, 1);
    layout->addLayout(baixa);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnBaixar = Botao(this, "btnBaixar", QStringLiteral("&Baixar"));
    // Stays disabled until a load finds at least one invoice; EdtCdOsEnter and btnBaixarClick set
    // it again from the row count.
    btnBaixar->setEnabled(false);
    botoes->addWidget(btnBaixar);
    layout->addLayout(botoes);
    resize(620, 480);
    // Connected after the combo is filled, because inserting the first item already changes the
    // index; the captions set above fit that first item.
    connect(cmbTipo, &QComboBox::currentIndexChanged, this, [this] { cmbTipoChange(); });
    connect(btnBaixar, &QPushButton::clicked, this, [this] { btnBaixarClick(); });
}

void TfrmBaixaRetroativa::FormShow()
{
    // The proposed day comes from DataServidor() and not from the workstation's clock. The
    // operator may change it, so btnBaixarClick tests it again.
    EdtDtBaixa->setValor(Local->DataServidor().date());
    MontaUsuarios();
    EdtCdOs->setFocus();
}

bool TfrmBaixaRetroativa::Venda() const
{
    return cmbTipo->currentIndex() == 1;
}

void TfrmBaixaRetroativa::cmbTipoChange()
{
    // Only the captions change here. The type takes effect on the data when MontaFaturas next
    // builds its query.
    lblOsVenda->setText(Venda() ? QStringLiteral("Código da Venda:") : QStringLiteral("Código da OS:"));
    lblCliente->setText(Venda() ? QStringLiteral("Solicitante da Venda:") : QStringLiteral("Solicitante da OS:"));
}

QString TfrmBaixaRetroativa::SqlUsuarios()
{
    // The few users drive the join (CROSS JOIN keeps SQLite's order): left to its own choice,
    // SQLite walks every person in name order to find them.
    return QStringLiteral("SELECT P.idPessoa, P.nmPessoa, U.idFilial, U.nmLogin, F.nmFilial, "
                          "F.idFilialAdministrativa FROM segUsuario U "
                          "CROSS JOIN tbgPessoa P "
                          "LEFT JOIN tbgFilial F ON F.idFilial = U.idFilial "
                          "WHERE P.idPessoa = U.idPessoa "
                          "ORDER BY P.nmPessoa, F.nmFilial");
}

void TfrmBaixaRetroativa::MontaUsuarios()
{
    // Keeps the combo silent while it is emptied and refilled. Its items and usuarios_ are built
    // in step, since the combo's index is later used to pick the entry of usuarios_.
    const QSignalBlocker bloqueio(CmbUsuario);
    CmbUsuario->clear();
    usuarios_.clear();
    exq::db::Query q(DM->ADOConnection1, SqlUsuarios());
    // Stays -1 when the logged user isn't among the rows; the combo then shows no choice and
    // btnBaixarClick asks for one.
    int logado = -1;
    while (q.next()) {
        const Usuario u{static_cast<int>(q.integer(QStringLiteral("idPessoa"))),
                        static_cast<int>(q.integer(QStringLiteral("idFilial")))};
        // A person with several rows, one for each branch for instance, matches more than once and
        // the last match wins: with matches at positions 3 and 4, position 4 is preselected.
        if (u.idPessoa == Local->idUsuario)
            logado = static_cast<int>(usuarios_.size());
        usuarios_ << u;
        CmbUsuario->addItem(q.text(QStringLiteral("nmPessoa")).trimmed() + QStringLiteral(" - ") +
                            q.text(QStringLiteral("nmLogin")).trimmed() + QStringLiteral(" - ") +
                            q.text(QStringLiteral("nmFilial")).trimmed());
    }
    // Needed even for -1, because Qt selects the first item by itself when it is added to an empty
    // combo, and that would propose the wrong user.
    CmbUsuario->setCurrentIndex(logado);
}

void TfrmBaixaRetroativa::EdtCdOsEnter()
{
    // Runs on Enter in the code box. The text is selected after the load so that the next code
    // typed replaces this one.
    MontaFaturas();
    EdtCdOs->selectAll();
    btnBaixar->setEnabled(LsvFaturas->topLevelItemCount() > 0);
}

void TfrmBaixaRetroativa::MontaFaturas()
{
    // List, faturas_ and name are emptied together. Row i of the list must stay faturas_[i], as
    // the settlement and the document step both use one index for the two.
    LsvFaturas->clear();
    faturas_.clear();
    LblAssociado->clear();
    // An order's invoices with those of its agreements; a sale's through its links.
    const QString origem =
        Venda() ? QStringLiteral("cntFatura F JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura "
                                 "JOIN funVenda V ON V.idVenda = FV.idVenda "
                                 "LEFT JOIN tbgPessoa P ON P.idPessoa = V.idPessoa WHERE V.cdVenda = :cd")
                : QStringLiteral("vwFaturaComAcordoOS F JOIN funOS O ON O.idOS = F.idOS "
                                 "LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante WHERE O.cdOS = :cd");
    // The sale's code is bound as text and the order's as a number, so 123 goes as "123" for a
    // sale and as 123 for an order.
    const QVariant codigo = Venda() ? QVariant(QString::number(EdtCdOs->Valor())) : QVariant(EdtCdOs->Valor());
    // Both origins end inside a WHERE, which lets the common conditions follow with AND. Only
    // invoices neither deleted nor paid are read. The sort is part of the rules: btnBaixarClick
    // takes the row above as the earlier invoice, and the reference and key settle ties between
    // equal due dates.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT F.idFatura, F.idContrato, F.idAcordo, F.idTipoFatura, F.cdReferencia, "
                                    "F.dtVencimento, F.vlFatura, P.nmPessoa FROM ") +
                         origem +
                         QStringLiteral(" AND F.flExcluida = 0 AND F.dtPago IS NULL "
                                        "ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura"),
                     {{QStringLiteral(":cd"), codigo}});
    while (q.next()) {
        Fatura f;
        f.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
        f.idContrato = q.value(QStringLiteral("idContrato"));
        f.idAcordo = q.value(QStringLiteral("idAcordo"));
        f.idTipoFatura = q.value(QStringLiteral("idTipoFatura"));
        f.cdReferencia = q.text(QStringLiteral("cdReferencia")).trimmed();
        f.dtVencimento = q.date(QStringLiteral("dtVencimento"));
        f.vlFatura = q.money(QStringLiteral("vlFatura"));
        // The tree owns the item from its construction, so clearing the list also deletes it.
        auto* item = new QTreeWidgetItem(
            LsvFaturas, {f.cdReferencia, exq::formatCurrency(f.vlFatura), exq::formatDate(f.dtVencimento)});
        // Qt draws the check box only once a state has been set, so this line is what makes the
        // row tickable.
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, f.idFatura);
        faturas_ << f;
        // Each row writes the person again and the last one stays; with no rows the name remains
        // blank from the clearing above.
        LblAssociado->setText(q.text(QStringLiteral("nmPessoa")).trimmed());
    }
}

void TfrmBaixaRetroativa::btnBaixarClick()
{
    // The checks run from here down, each returning before anything is written and putting the
    // focus on the control to correct.
    const QDate dia = EdtDtBaixa->Valor().toDate();
    if (!dia.isValid()) {
        Local->MSG_OK(QStringLiteral("A Data digitada é inválida"), true);
        EdtDtBaixa->setFocus();
        return;
    }
    const auto marcada = [this](int i) { return LsvFaturas->topLevelItem(i)->checkState(0) == Qt::Checked; };
    bool alguma = false;
    for (int i = 0; i < LsvFaturas->topLevelItemCount(); ++i) {
        // Ticked rows must form an unbroken run from the top. Comparing neighbours is enough,
        // since a gap always has an unticked row right above a ticked one: with rows 0 and 2
        // ticked and row 1 not, the test stops at i = 2.
        if (marcada(i) && i > 0 && !marcada(i - 1)) {
            Local->MSG_OK(QStringLiteral("Não é possível baixar faturas deixando anteriores abertas"), false);
            LsvFaturas->setFocus();
            return;
        }
        alguma = alguma || marcada(i);
    }
    if (!alguma) {
        Local->MSG_OK(QStringLiteral("Marque as faturas a baixar."), false);
        LsvFaturas->setFocus();
        return;
    }
    const int usuario = CmbUsuario->currentIndex();
    // This also protects BaixaFaturaRetroativa, which indexes usuarios_ with the combo's position
    // without testing it.
    if (usuario < 0 || usuario >= usuarios_.size()) {
        Local->MSG_OK(QStringLiteral("Selecione o usuário para registrar a Baixa."), true);
        CmbUsuario->setFocus();
        return;
    }

    // True by default so that the run goes on when no documents were asked for; RegistraDocumentos
    // lowers it and raises it again only after its dialog was accepted and the payments were
    // recorded.
    podebaixar = true;
    if (chkDocumentos->isChecked()) {
        try {
            RegistraDocumentos();
        } catch (const exq::db::DbError& erro) {
            Local->MSG_OK(QStringLiteral("Não foi possível registrar os documentos: %1\nNENHUMA FATURA FOI BAIXADA!")
                              .arg(erro.text()),
                          true);
            MontaFaturas();
            return;
        }
    }
    if (podebaixar) {
        // Oldest first, each invoice with its lines in a transaction of its own: the first that
        // fails stops the run, and those settled before it stay settled.
        QStringList baixadas;
        QStringList abertas;
        QString falha;
        for (int i = 0; i < faturas_.size(); ++i) {
            if (!marcada(i))
                continue;
            const Fatura& fatura = faturas_[i];
            // After a failure the remaining ticked invoices are only collected for the message.
            // With three ticked and the second failing, the first is listed as settled and the
            // other two as open.
            if (!falha.isEmpty()) {
                abertas << fatura.cdReferencia;
                continue;
            }
            exq::db::Connection& conn = DM->ADOConnection1;
            try {
                // Declared inside the try so that an exception ends the transaction's scope before
                // commit() is reached, and the invoice and its lines stand or fall together.
                exq::db::Transaction transacao(conn);
                BaixaFaturaRetroativa(fatura, dia);
                BaixaServicosFatura(fatura);
                transacao.commit();
                // Added after the commit, so an invoice whose commit throws is reported as open.
                baixadas << fatura.cdReferencia;
            } catch (const exq::db::DbError& erro) {
                falha = erro.text();
                abertas << fatura.cdReferencia;
            }
        }
        if (falha.isEmpty())
            Local->MSG_OK(QStringLiteral("Faturas Baixadas."), false);
        else
            Local->MSG_OK(QStringLiteral("Não foi possível concluir a baixa: %1\n\nFaturas baixadas: %2\n"
                                         "Faturas que continuam abertas: %3")
                              .arg(falha, lista(baixadas), lista(abertas)),
                          true);
    }
    // Reading again drops the settled invoices and the ticks, and the button then follows what is
    // left.
    MontaFaturas();
    btnBaixar->setEnabled(LsvFaturas->topLevelItemCount() > 0);
}

void TfrmBaixaRetroativa::RegistraDocumentos()
{
    // Lowered first, so a cancelled dialog or an exception leaves the settlement blocked.
    podebaixar = false;
    auto dialogo = std::make_unique<TfrmDocumentosDaBaixa>(this);
    QList<int> idFaturas;
    exq::Money soma;
    for (int i = 0; i < faturas_.size(); ++i) {
        const bool marcada = LsvFaturas->topLevelItem(i)->checkState(0) == Qt::Checked;
        // An unticked row is sent as 0 to keep the positions: invoices 11, 12 and 13 with the
        // first two ticked give 11, 12, 0.
        idFaturas << (marcada ? faturas_[i].idFatura : 0);
        // The total is summed from the amounts stored in the table at this moment, not from those
        // held in faturas_.
        if (marcada)
            soma += exq::db::asMoney(
                DM->ADOConnection1.scalar(QStringLiteral("SELECT vlFatura FROM cntFatura WHERE idFatura = :id"),
                                          {{QStringLiteral(":id"), faturas_[i].idFatura}}));
    }
    dialogo->vlTotal = soma;
    dialogo->flDataRetroativa = true;
    dialogo->dtPagamento = QDateTime(EdtDtBaixa->Valor().toDate(), QTime(0, 0));
    if (dialogo->exec() == mrOk) {
        // Recording comes before the flag is raised; a DbError thrown here reaches btnBaixarClick,
        // which reports that no invoice was settled.
        dialogo->GravaPagamentos(soma, idFaturas);
        podebaixar = true;
    } else {
        Local->MSG_OK(QStringLiteral("A opção 'Registrar Documentos' está marcada, mas não foi registrado nenhum "
                                     "documento.\nNENHUMA FATURA FOI BAIXADA!"),
                      true);
    }
}

void TfrmBaixaRetroativa::BaixaFaturaRetroativa(const Fatura& fatura, const QDate& dia)
{
    // The chosen day at the server's time of day.
    const QDateTime momento(dia, Local->DataServidor().time());
    exq::db::Connection& conn = DM->ADOConnection1;
    // Read again inside the transaction: another station may have settled or removed it since the
    // list was read.
    exq::db::Query atual(conn, QStringLiteral("SELECT dtPago, flExcluida FROM cntFatura WHERE idFatura = :id"),
                         {{QStringLiteral(":id"), fatura.idFatura}});
    // A missing row, a payment date or the deleted flag all stop the invoice. The text starts in
    // lower case because btnBaixarClick places it after "Não foi possível concluir a baixa: ".
    if (!atual.next() || !atual.isNull(QStringLiteral("dtPago")) || atual.flag(QStringLiteral("flExcluida")))
        throw exq::db::DbError(
            QStringLiteral("a fatura %1 já foi baixada ou excluída por outro usuário.").arg(fatura.cdReferencia));
    const Usuario& usuario = usuarios_[CmbUsuario->currentIndex()];
    exq::contracts::CamposDaFatura campos;
    // The descriptive fields go back with the values MontaFaturas read; what changes is the
    // payment data below.
    campos.idContrato = fatura.idContrato;
    campos.idAcordo = fatura.idAcordo;
    campos.idTipoFatura = fatura.idTipoFatura;
    campos.cdReferencia = fatura.cdReferencia;
    campos.dtVencimento = fatura.dtVencimento;
    campos.vlFatura = QVariant::fromValue(fatura.vlFatura);
    campos.flPlano = false;
    campos.dtPago = momento;
    // The invoice is settled at face value whatever the day: one of 150,00 gets 150,00 paid and
    // 0,00 discount, with no interest worked out here.
    campos.vlDesconto = QVariant::fromValue(exq::Money());
    campos.vlPago = QVariant::fromValue(fatura.vlFatura);
    campos.idPessoaBaixa = usuario.idPessoa;
    // A branch key that isn't positive is sent as null and not as 0.
    campos.idFilialBaixa = usuario.idFilial > 0 ? QVariant(usuario.idFilial) : QVariant();
    exq::db::StoredProc sp(conn, QStringLiteral("dbo.SPUcntFatura"));
    sp.setParam(QStringLiteral("@idFatura"), fatura.idFatura);
    exq::contracts::preencheFatura(sp, campos, Local->nmLogin);
    executa(sp, fatura.cdReferencia);
}

void TfrmBaixaRetroativa::BaixaServicosFatura(const Fatura& fatura)
{
    exq::db::Connection& conn = DM->ADOConnection1;
    // Each line takes the plan service's current value.
    exq::db::Query q(conn,
                     QStringLiteral("SELECT SF.idServico, S.vlServico FROM cntServico S "
                                    "JOIN cntServicoFatura SF ON SF.idServico = S.idServico "
                                    "WHERE SF.idFatura = :id AND S.flAtivo = 1 "
                                    "ORDER BY S.flIrredutivel DESC, S.nnPrioridade"),
                     {{QStringLiteral(":id"), fatura.idFatura}});
    // The rows are gathered before the first procedure runs, so reading the result and writing the
    // lines don't interleave on the one connection.
    QList<QPair<QVariant, exq::Money>> linhas;
    while (q.next())
        linhas << qMakePair(q.value(QStringLiteral("idServico")), q.money(QStringLiteral("vlServico")));
    for (const auto& [idServico, valor] : linhas) {
        exq::db::StoredProc sp(conn, QStringLiteral("dbo.SPUcntServicoFatura"));
        // Value and paid amount are the same, so a line worth 80,00 is recorded as paid in full. A
        // refusal on any line throws and undoes the invoice's own settlement with it.
        sp.setParam(QStringLiteral("@idServico"), idServico)
            .setParam(QStringLiteral("@idFatura"), fatura.idFatura)
            .setParam(QStringLiteral("@vlServico"), QVariant::fromValue(valor))
            .setParam(QStringLiteral("@vlPago"), QVariant::fromValue(valor));
        executa(sp, fatura.cdReferencia);
    }
}

bool TfrmBaixaRetroativa::FormKeyDown(QKeyEvent* event)
{
    const int tecla = event->key();
    if (tecla == Qt::Key_Escape) {
        Close();
        return true;
    }
    // Qt tells the main Return key from the keypad's Enter, so both are tested. Elsewhere on the
    // screen the key goes on to the base class.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && focusWidget() == EdtCdOs) {
        EdtCdOsEnter();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
