/*
 * Settles open invoices of one order or sale on a day the user picks, in the name of a chosen
 * user. Entering a code fills `faturas_` and the list widget row for row, and the ticks are later
 * read back by that shared index, so the two must stay in step. Settling checks the input first,
 * then may register documents in a transaction left open for the settlements, and then takes the
 * ticked invoices oldest first. Past the checks, each path ends by reading the list again.
 */
#include "service_orders/screens/baixas/ufrmBaixaRetroativa.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/SaidaDoCampo.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/screens/baixas/ufrmDocumentosDaBaixa.h"
#include "service_orders/screens/ordem/ControlesOS.h"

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
#include <optional>

EXQ_REGISTER_SCREEN(TfrmBaixaRetroativa)

namespace {

// Gives a word for an empty list, so that the summary does not end in a bare colon.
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
    // The order of the items matters: Venda() recognises a sale by index 1.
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
    // Stays off until a listing finds at least one open invoice; EdtCdOsEnter switches it.
    btnBaixar->setEnabled(false);
    botoes->addWidget(btnBaixar);
    layout->addLayout(botoes);
    resize(620, 480);
    connect(cmbTipo, &QComboBox::currentIndexChanged, this, [this] { cmbTipoChange(); });
    connect(btnBaixar, &QPushButton::clicked, this, [this] { btnBaixarClick(); });
    // Leaving the field lists again only when the type or the code differs from the last listing.
    // Without the comparison, merely passing through the field would rebuild the list and lose the
    // ticks. The pair holds both values, so the same code under the other type counts as a change.
    new exq::ChecaAoSairDoCampo(EdtCdOs, [this] {
        if (listado_ != std::pair<bool, qint64>(Venda(), EdtCdOs->Valor()))
            EdtCdOsEnter();
    });
}

void TfrmBaixaRetroativa::FormShow()
{
    // The proposed day comes from the server, so a wrong clock on the workstation does not affect
    // it.
    EdtDtBaixa->setValor(Local->DataServidor().date());
    MontaUsuarios();
    EdtCdOs->setFocus();
}

bool TfrmBaixaRetroativa::Venda() const
{
    return cmbTipo->currentIndex() == 1;
}

// Changes the captions only. Rows already listed stay until the code is entered again, and each
// still settles under the type it was listed with, because `Fatura` carries its own `venda`.
void TfrmBaixaRetroativa::cmbTipoChange()
{
    lblOsVenda->setText(Venda() ? QStringLiteral("Código da Venda:") : QStringLiteral("Código da OS:"));
    lblCliente->setText(Venda() ? QStringLiteral("Solicitante da Venda:") : QStringLiteral("Solicitante da OS:"));
}

// The CROSS JOIN has no ON clause, so the WHERE matches each user to their person. The LEFT JOIN
// keeps a user whose branch is not found, who would otherwise be missing from the choices.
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
    // Clearing and refilling moves the combo's index several times; listeners are spared these
    // passing values.
    const QSignalBlocker bloqueio(CmbUsuario);
    CmbUsuario->clear();
    usuarios_.clear();
    exq::db::Query q(DM->ADOConnection1, SqlUsuarios());
    int logado = -1;
    while (q.next()) {
        const Usuario u{static_cast<int>(q.integer(QStringLiteral("idPessoa"))),
                        static_cast<int>(q.integer(QStringLiteral("idFilial")))};
        // The size before the append is this row's index in both `usuarios_` and the combo: after
        // two users have been read, the third gets index 2. If one person has several users, the
        // last one read is preselected.
        if (u.idPessoa == Local->idUsuario)
            logado = static_cast<int>(usuarios_.size());
        usuarios_ << u;
        CmbUsuario->addItem(q.text(QStringLiteral("nmPessoa")).trimmed() + QStringLiteral(" - ") +
                            q.text(QStringLiteral("nmLogin")).trimmed() + QStringLiteral(" - ") +
                            q.text(QStringLiteral("nmFilial")).trimmed());
    }
    // With the logged-in person not among the users this is -1, which selects nothing, and
    // btnBaixarClick then insists on a choice.
    CmbUsuario->setCurrentIndex(logado);
}

// Reached both by Enter and by leaving the field. The code is selected afterwards so that the next
// typing replaces it.
void TfrmBaixaRetroativa::EdtCdOsEnter()
{
    MontaFaturas();
    EdtCdOs->selectAll();
    btnBaixar->setEnabled(LsvFaturas->topLevelItemCount() > 0);
}

void TfrmBaixaRetroativa::MontaFaturas()
{
    LsvFaturas->clear();
    faturas_.clear();
    LblAssociado->clear();
    // Remembered before the query, so that a code which finds nothing is not searched again each
    // time the field is left.
    listado_ = std::pair<bool, qint64>(Venda(), EdtCdOs->Valor());
    // An order's invoices with those of its agreements; a sale's through its links.
    const QString origem =
        Venda() ? QStringLiteral("cntFatura F JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura "
                                 "JOIN funVenda V ON V.idVenda = FV.idVenda "
                                 "LEFT JOIN tbgPessoa P ON P.idPessoa = V.idPessoa WHERE V.cdVenda = :cd")
                : QStringLiteral("vwFaturaComAcordoOS F JOIN funOS O ON O.idOS = F.idOS "
                                 "LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante WHERE O.cdOS = :cd");
    // A sale's code is compared as text and an order's as a number: 1234 is bound as the text
    // "1234" for the first and as the integer 1234 for the second.
    const QVariant codigo = Venda() ? QVariant(QString::number(EdtCdOs->Valor())) : QVariant(EdtCdOs->Valor());
    // `origem` already ends in its WHERE condition, so the filters added here must begin with AND.
    // Both variants use the aliases F and P, which lets one column list serve them. The sort by
    // due date is what makes the settling run go oldest first and gives meaning to its check of
    // the preceding row; changing it would break both.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT F.idFatura, F.idContrato, F.idAcordo, F.idTipoFatura, F.cdReferencia, "
                                    "F.dtVencimento, F.vlFatura, P.nmPessoa, ") +
                         (Venda() ? QStringLiteral("V.idVenda") : QStringLiteral("O.idOS")) +
                         QStringLiteral(" AS idOrigem FROM ") + origem +
                         QStringLiteral(" AND F.flExcluida = 0 AND F.dtPago IS NULL "
                                        "ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura"),
                     {{QStringLiteral(":cd"), codigo}});
    while (q.next()) {
        Fatura f;
        f.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
        f.venda = Venda();
        f.idOrigem = q.integer(QStringLiteral("idOrigem"));
        f.idContrato = q.value(QStringLiteral("idContrato"));
        f.idAcordo = q.value(QStringLiteral("idAcordo"));
        f.idTipoFatura = q.value(QStringLiteral("idTipoFatura"));
        f.cdReferencia = q.text(QStringLiteral("cdReferencia")).trimmed();
        f.dtVencimento = q.date(QStringLiteral("dtVencimento"));
        f.vlFatura = q.money(QStringLiteral("vlFatura"));
        auto* item = new QTreeWidgetItem(
            LsvFaturas, {f.cdReferencia, exq::formatCurrency(f.vlFatura), exq::formatDate(f.dtVencimento)});
        // Qt draws a check box only on an item whose check state has been set.
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, f.idFatura);
        // Appended in the same pass as the widget row, which keeps row i and `faturas_[i]` the
        // same invoice.
        faturas_ << f;
        // Taken from the invoice rows, so a code without open invoices leaves the name blank.
        LblAssociado->setText(q.text(QStringLiteral("nmPessoa")).trimmed());
    }
}

void TfrmBaixaRetroativa::btnBaixarClick()
{
    // The menu item is not enough: the right is tested again where the settlement is made.
    if (!Local->TemDireito(kDireito)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para fazer a Baixa Retroativa."), true);
        return;
    }
    // An empty or incomplete date becomes an invalid QDate and is refused just below.
    const QDate dia = EdtDtBaixa->Valor().toDate();
    if (!dia.isValid()) {
        Local->MSG_OK(QStringLiteral("A Data digitada é inválida"), true);
        EdtDtBaixa->setFocus();
        return;
    }
    const auto marcada = [this](int i) { return LsvFaturas->topLevelItem(i)->checkState(0) == Qt::Checked; };
    bool alguma = false;
    for (int i = 0; i < LsvFaturas->topLevelItemCount(); ++i) {
        // The ticks must form an unbroken run from the first row. Rows 0 and 1 pass; rows 0 and 2
        // are refused at row 2, because row 1 would stay open behind a later invoice. Comparing
        // neighbours is enough, since a gap has a ticked row directly after an unticked one.
        if (marcada(i) && i > 0 && !marcada(i - 1)) {
            Local->MSG_OK(QString::fromUtf8(exq::service_orders::kAnterioresAbertas), false);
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
    // The index is also the position in `usuarios_`, which BaixaFaturaRetroativa uses without
    // testing it again.
    if (usuario < 0 || usuario >= usuarios_.size()) {
        Local->MSG_OK(QStringLiteral("Selecione o usuário para registrar a Baixa."), true);
        CmbUsuario->setFocus();
        return;
    }

    // Stands when no documents are wanted. Otherwise RegistraDocumentos lowers it and raises it
    // again only once the documents are written.
    podebaixar = true;
    // The documents pay the ticked invoices: they and the settlements are written in one
    // transaction, so that documents never outlive a settlement refused or failed.
    std::optional<exq::db::Transaction> comDocumentos;
    if (chkDocumentos->isChecked()) {
        try {
            RegistraDocumentos(comDocumentos);
        } catch (const exq::service_orders::ParcelaAlterada& alterada) {
            // The transaction is ended before the message appears, so that it is not held open
            // while the user reads.
            comDocumentos.reset();
            Local->MSG_OK(alterada.text(), true);
            MontaFaturas();
            btnBaixar->setEnabled(LsvFaturas->topLevelItemCount() > 0);
            return;
        } catch (const exq::db::DbError& erro) {
            comDocumentos.reset();
            Local->MSG_OK(QStringLiteral("Não foi possível registrar os documentos: %1\nNENHUMA FATURA FOI BAIXADA!")
                              .arg(erro.text()),
                          true);
            MontaFaturas();
            return;
        }
        if (!podebaixar)
            comDocumentos.reset();
    }
    if (podebaixar) {
        // Oldest first, each invoice with its lines in a transaction of its own (inside the
        // documents' one when they were registered): the first that fails or changed at another
        // desk stops the run. Without documents those settled before it stay settled; with them
        // nothing of the run stays.
        QStringList baixadas;
        QStringList abertas;
        QString falha;
        bool alterada = false;
        for (int i = 0; i < faturas_.size(); ++i) {
            if (!marcada(i))
                continue;
            const Fatura& fatura = faturas_[i];
            // After the first failure the remaining ticked invoices are not attempted, only noted
            // as still open. With three ticked and the second refused, `baixadas` holds the first
            // and `abertas` the second and third.
            if (!falha.isEmpty()) {
                abertas << fatura.cdReferencia;
                continue;
            }
            try {
                // Inside this switch `continue` moves the loop to the next invoice, while `break`
                // leaves only the switch and falls through to the failure handling below. A new
                // result must choose between the two accordingly.
                switch (BaixaFaturaRetroativa(fatura, dia)) {
                case exq::service_orders::ResultadoBaixaRetroativa::Baixada:
                    baixadas << fatura.cdReferencia;
                    continue;
                case exq::service_orders::ResultadoBaixaRetroativa::Alterada:
                    falha = QString::fromUtf8(exq::service_orders::kParcelaAlterada);
                    break;
                case exq::service_orders::ResultadoBaixaRetroativa::AnteriorAberta:
                    falha = QString::fromUtf8(exq::service_orders::kAnterioresAbertas);
                    break;
                }
                // Reached only by a refusal, not by a database error. It makes the messages below
                // show the refusal's own text instead of wrapping it as a failed operation.
                alterada = true;
            } catch (const exq::db::DbError& erro) {
                falha = erro.text();
            }
            abertas << fatura.cdReferencia;
        }
        // Documents and settlements become permanent together, and only if no invoice failed. The
        // reset that follows ends the transaction before any message is shown.
        if (comDocumentos && falha.isEmpty())
            comDocumentos->commit();
        comDocumentos.reset();
        // Four endings: everything settled; a run with documents, undone as a whole; a refusal at
        // the first ticked invoice, where the reason alone is enough; and a partial run or
        // database error, which lists what was settled and what stays open. The second is
        // recognised by the check box because `comDocumentos` is already empty here.
        if (falha.isEmpty())
            Local->MSG_OK(QStringLiteral("Faturas Baixadas."), false);
        else if (chkDocumentos->isChecked())
            Local->MSG_OK((alterada ? falha : QStringLiteral("Não foi possível concluir a baixa: %1").arg(falha)) +
                              QStringLiteral("\nNENHUMA FATURA FOI BAIXADA!"),
                          true);
        else if (alterada && baixadas.isEmpty())
            // Nothing was written: the user reads why, on the list read again.
            Local->MSG_OK(falha, falha != QString::fromUtf8(exq::service_orders::kAnterioresAbertas));
        else
            Local->MSG_OK((alterada ? falha : QStringLiteral("Não foi possível concluir a baixa: %1").arg(falha)) +
                              QStringLiteral("\n\nFaturas baixadas: %1\nFaturas que continuam abertas: %2")
                                  .arg(lista(baixadas), lista(abertas)),
                          true);
    }
    // Drops the settled invoices from the list and clears the ticks, so a second click cannot
    // resubmit them.
    MontaFaturas();
    btnBaixar->setEnabled(LsvFaturas->topLevelItemCount() > 0);
}

void TfrmBaixaRetroativa::RegistraDocumentos(std::optional<exq::db::Transaction>& transacao)
{
    // Lowered first, so that both a cancelled dialog and an exception leave the caller with
    // nothing to settle.
    podebaixar = false;
    auto dialogo = std::make_unique<TfrmDocumentosDaBaixa>(this);
    QList<int> idFaturas;
    exq::Money soma;
    for (int i = 0; i < faturas_.size(); ++i) {
        const bool marcada = LsvFaturas->topLevelItem(i)->checkState(0) == Qt::Checked;
        // One entry per listed row, with 0 for an unticked one: keys 11, 12 and 13 with the first
        // two ticked give 11, 12, 0.
        idFaturas << (marcada ? faturas_[i].idFatura : 0);
        // The total uses the price now in the database, not the listed one. If the two differ, the
        // comparison with the listed price further down refuses the run.
        if (marcada)
            soma += exq::db::asMoney(
                DM->ADOConnection1.scalar(QStringLiteral("SELECT vlFatura FROM cntFatura WHERE idFatura = :id"),
                                          {{QStringLiteral(":id"), faturas_[i].idFatura}}));
    }
    dialogo->vlTotal = soma;
    dialogo->flDataRetroativa = true;
    // The dialog receives the chosen day at midnight, whereas the settlements take the server's
    // time of day.
    dialogo->dtPagamento = QDateTime(EdtDtBaixa->Valor().toDate(), QTime(0, 0));
    if (dialogo->exec() == mrOk) {
        // The documents pay the invoices as listed: one settled, removed or repriced at another
        // desk meanwhile refuses them, checked under the invoices' locks with the write. The
        // transaction begins here and stays open for the settlements, which the caller commits
        // with the documents or undoes with them.
        exq::db::Connection& conn = DM->ADOConnection1;
        transacao.emplace(conn);
        for (const Fatura& fatura : faturas_) {
            // Unticked rows went in as 0, so their keys are not found and they are neither locked
            // nor checked.
            if (!idFaturas.contains(fatura.idFatura))
                continue;
            // The lock comes before the check; the other way round, another desk could change the
            // invoice between the check and the write.
            exq::service_orders::TravaParcela(conn, fatura.idFatura);
            const QVariant aberta =
                conn.scalar(QStringLiteral("SELECT 1 FROM cntFatura WHERE idFatura = :id AND dtPago IS NULL "
                                           "AND flExcluida = 0 AND vlFatura = :vl"),
                            {{QStringLiteral(":id"), fatura.idFatura},
                             {QStringLiteral(":vl"), QVariant::fromValue(fatura.vlFatura)}});
            // No row means the invoice is paid, excluded or no longer at the listed price. The
            // exception leaves the transaction in the caller's optional, and btnBaixarClick ends
            // it there.
            if (exq::db::isNull(aberta))
                throw exq::service_orders::ParcelaAlterada();
        }
        dialogo->GravaPagamentos(soma, idFaturas);
        podebaixar = true;
    } else {
        Local->MSG_OK(QStringLiteral("A opção 'Registrar Documentos' está marcada, mas não foi registrado nenhum "
                                     "documento.\nNENHUMA FATURA FOI BAIXADA!"),
                      true);
    }
}

exq::service_orders::ResultadoBaixaRetroativa TfrmBaixaRetroativa::BaixaFaturaRetroativa(const Fatura& fatura,
                                                                                         const QDate& dia)
{
    const Usuario& usuario = usuarios_[CmbUsuario->currentIndex()];
    exq::service_orders::BaixaRetroativaDaParcela baixa;
    baixa.idFatura = fatura.idFatura;
    baixa.venda = fatura.venda;
    baixa.idOrigem = fatura.idOrigem;
    baixa.vlFatura = fatura.vlFatura;
    // The chosen day at the server's time of day.
    baixa.momento = QDateTime(dia, Local->DataServidor().time());
    // The settlement is booked to the user chosen in the combo and to that user's branch, while
    // `nmLogin` remains the login of the current session.
    baixa.idPessoaBaixa = usuario.idPessoa;
    // A branch key of zero or less is passed as null, so that it is not taken for a real branch.
    baixa.idFilialBaixa = usuario.idFilial > 0 ? QVariant(usuario.idFilial) : QVariant();
    baixa.nmLogin = Local->nmLogin;
    return exq::service_orders::BaixaParcelaRetroativa(DM->ADOConnection1, baixa);
}

bool TfrmBaixaRetroativa::FormKeyDown(QKeyEvent* event)
{
    const int tecla = event->key();
    if (tecla == Qt::Key_Escape) {
        Close();
        return true;
    }
    // Enter lists again even when the code is unchanged, unlike leaving the field, so it also
    // serves to refresh the list. Elsewhere the key goes to the base class.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && focusWidget() == EdtCdOs) {
        EdtCdOsEnter();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
