/*
 * Lists a waiver's invoices as checkable rows and stores which of them belong to it. Loading
 * remembers in DetalheAntes the invoices that arrived checked; saving compares that list with the
 * checks on screen and writes just the difference, so both must come from the same load. For a new
 * waiver whose reason has delay bands, the rows come from the decision object instead of the query
 * and the user cannot change them. The controls are built on first use, so a method that may run
 * before the page is shown calls Monta or, as AlgumaMarcada does, tests for null.
 */
#include "supervision/screens/dispensa/AbaFaturasDispensa.h"

#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "supervision/DecisaoDaDispensa.h"
#include "supervision/Dispensas.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

AbaFaturasDispensa::AbaFaturasDispensa(QTabWidget* paginas, HostDispensa& host)
    : AbaDispensa(paginas, nullptr, QStringLiteral("tsFaturas"), QStringLiteral("Faturas"), host)
{
    AdiaControles();
}

void AbaFaturasDispensa::MontaControles()
{
    auto* layout = new QVBoxLayout(corpo_);
    grpFaturas = new QGroupBox(corpo_);
    grpFaturas->setObjectName(QStringLiteral("grpFaturas"));
    auto* grupo = new QVBoxLayout(grpFaturas);
    auto* opcoes = new QHBoxLayout;
    chkExibirTodasAsFaturas = new QCheckBox(QStringLiteral("Exibir Todas as Faturas Abertas"), grpFaturas);
    chkExibirTodasAsFaturas->setObjectName(QStringLiteral("chkExibirTodasAsFaturas"));
    chkMarcaDesmarcaTodasFaturas = new QCheckBox(QStringLiteral("Marcar / Desmarcar todas"), grpFaturas);
    chkMarcaDesmarcaTodasFaturas->setObjectName(QStringLiteral("chkMarcaDesmarcaTodasFaturas"));
    opcoes->addWidget(chkExibirTodasAsFaturas);
    opcoes->addWidget(chkMarcaDesmarcaTodasFaturas);
    opcoes->addStretch(1);
    grupo->addLayout(opcoes);
    lvFaturas = new QTreeWidget(grpFaturas);
    lvFaturas->setObjectName(QStringLiteral("lvFaturas"));
    lvFaturas->setRootIsDecorated(false);
    lvFaturas->setHeaderLabels({QStringLiteral("Referência"), QStringLiteral("Valor"), QStringLiteral("Vencimento"),
                                QStringLiteral("Dt. Pgto"), QStringLiteral("Valor Pago")});
    // Turns off text editing alone: the check box of a row still answers, because it depends on
    // the item's ItemIsUserCheckable flag.
    lvFaturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grupo->addWidget(lvFaturas, 1);
    btnGravaFaturas = new QPushButton(QStringLiteral("Gravar Faturas"), grpFaturas);
    btnGravaFaturas->setObjectName(QStringLiteral("btnGravaFaturas"));
    grupo->addWidget(btnGravaFaturas, 0, Qt::AlignRight);
    layout->addWidget(grpFaturas);
    // `clicked` comes from the user and not from setChecked, so Mostra can set this box without
    // loading the list a second time.
    connect(chkExibirTodasAsFaturas, &QCheckBox::clicked, this, [this] { chkExibirTodasAsFaturasClick(); });
    connect(chkMarcaDesmarcaTodasFaturas, &QCheckBox::clicked, this, [this] { chkMarcaDesmarcaTodasFaturasClick(); });
    connect(btnGravaFaturas, &QPushButton::clicked, this, [this] { Q_EMIT GravarFaturas(); });
    // Keeps a row's look in step with its check, whether the user clicks the row or "Marcar /
    // Desmarcar todas" changes it. The loads block this signal and NovoItem calls Destaca itself.
    connect(lvFaturas, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { Destaca(item); });
}

// Empties the rows and DetalheAntes together. Were the old keys kept over an empty list, the next
// save would take those invoices for unchecked and delete them.
void AbaFaturasDispensa::Limpa()
{
    Monta();
    lvFaturas->clear();
    DetalheAntes.clear();
}

// Answers false while the controls are not built, without building them: a page never used has no
// checks.
bool AbaFaturasDispensa::AlgumaMarcada() const
{
    if (!lvFaturas)
        return false;
    for (int i = 0; i < lvFaturas->topLevelItemCount(); ++i)
        if (lvFaturas->topLevelItem(i)->checkState(0) == Qt::Checked)
            return true;
    return false;
}

// Read from the operation and the current reason at each call, so the answer can change while a
// new waiver is being filled in. An existing waiver shows its stored invoices even when its reason
// has bands.
bool AbaFaturasDispensa::EscolhaPorFaixas() const
{
    auto& decisao = host_.Decisao();
    return host_.Operacao() == TOperacao::i && decisao.TemFaixas(decisao.Regras.idMotivo);
}

// Sets the "Exibir Todas" box before MontaFaturas, which reads it to choose the query. Each show
// starts from the waiver's own invoices, or from the bands' choice with the list locked, whatever
// the box said before.
void AbaFaturasDispensa::Mostra()
{
    Monta();
    const bool automatica = EscolhaPorFaixas();
    grpFaturas->setEnabled(true);
    lvFaturas->setEnabled(!automatica);
    chkExibirTodasAsFaturas->setEnabled(!automatica);
    chkExibirTodasAsFaturas->setChecked(automatica);
    MontaFaturas();
    const bool vazia = lvFaturas->topLevelItemCount() == 0;
    chkMarcaDesmarcaTodasFaturas->setEnabled(!automatica && vazia);
    btnGravaFaturas->setEnabled(vazia || Local->TemDireito(kDireitoGravarFaturas));
}

void AbaFaturasDispensa::MontaEscolhaAutomatica()
{
    // Blocks itemChanged while rows are added; it needs the list to exist, which MontaFaturas
    // ensures by calling Monta before it comes here.
    const QSignalBlocker bloqueio(lvFaturas);
    Limpa();
    // Every chosen invoice is checked and none was before: the save writes them all.
    for (const auto& f : host_.Decisao().EscolheFaturas(host_.Estado().idContrato))
        NovoItem(f.idFatura,
                 {f.cdReferencia, exq::formatCurrency(f.vlFatura),
                  f.dtVencimento.isValid() ? exq::formatDate(f.dtVencimento) : QString(), QString(), QString()},
                 true);
}

// Appends a row owned by the tree and keeps the invoice's key in column 0, where GravaEscolhas
// reads it back. Destaca is called here because the loads block the signal that would call it.
QTreeWidgetItem* AbaFaturasDispensa::NovoItem(int chave, const QStringList& colunas, bool marcada)
{
    auto* item = new QTreeWidgetItem(lvFaturas, colunas);
    item->setData(0, exq::KeyRole, chave);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
    Destaca(item);
    return item;
}

void AbaFaturasDispensa::MontaFaturas()
{
    Monta();
    if (EscolhaPorFaixas()) {
        MontaEscolhaAutomatica();
        return;
    }
    const QSignalBlocker bloqueio(lvFaturas);
    Limpa();
    const int contrato = host_.Estado().idContrato;
    // With the box checked the query returns the contract's open invoices plus those already in
    // the waiver; the second half of its OR keeps the latter listed even when they are paid or
    // excluded. Presente is null for an invoice outside the waiver. Unchecked, the query returns
    // the waiver's invoices alone, so Presente is a constant 1.
    const bool todas = chkExibirTodasAsFaturas->isChecked();
    const QString sql =
        todas ? QStringLiteral(
                    "SELECT F.idFatura, F.cdReferencia, F.vlFatura, F.dtVencimento, F.dtPago, F.vlPago,"
                    " (SELECT FD.idFatura FROM audFaturaDispensa FD WHERE FD.idDispensa = :dispensa"
                    " AND F.idFatura = FD.idFatura) AS Presente "
                    "FROM cntFatura F "
                    "WHERE (F.idContrato = :contrato AND F.flExcluida = 0 AND F.vlPago IS NULL AND F.flPlano = 1"
                    " AND F.idTipoFatura IN (2, 24))"
                    " OR F.idFatura IN (SELECT FD.idFatura FROM audFaturaDispensa FD WHERE FD.idDispensa = :dispensa2) "
                    "ORDER BY F.dtVencimento, F.idFatura")
              : QStringLiteral("SELECT F.idFatura, F.cdReferencia, F.vlFatura, F.dtVencimento, F.dtPago, F.vlPago,"
                               " 1 AS Presente "
                               "FROM cntFatura F "
                               "WHERE F.idContrato = :contrato AND F.idFatura IN (SELECT FD.idFatura FROM "
                               "audFaturaDispensa FD WHERE FD.idDispensa = :dispensa) "
                               "ORDER BY F.dtVencimento, F.idFatura");
    exq::db::SqlParams params{{":contrato", contrato}, {":dispensa", host_.ChaveDaDispensa()}};
    // The longer query names the waiver's key twice, under two parameter names, so the second is
    // bound just for it.
    if (todas)
        params.add(QStringLiteral(":dispensa2"), host_.ChaveDaDispensa());
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next()) {
        const bool marcada = !q.isNull(QStringLiteral("Presente"));
        const int chave = static_cast<int>(q.integer(QStringLiteral("idFatura")));
        NovoItem(
            chave,
            {q.text(QStringLiteral("cdReferencia")).trimmed(), exq::formatCurrency(q.money(QStringLiteral("vlFatura"))),
             q.isNull(QStringLiteral("dtVencimento")) ? QString()
                                                      : exq::formatDate(q.date(QStringLiteral("dtVencimento"))),
             q.isNull(QStringLiteral("dtPago")) ? QString() : exq::formatDate(q.date(QStringLiteral("dtPago"))),
             q.isNull(QStringLiteral("vlPago")) ? QString() : exq::formatCurrency(q.money(QStringLiteral("vlPago")))},
            marcada);
        // Records what the database already holds. If the waiver has invoices 10 and 11 and 12 is
        // open, the rows are 10, 11 and 12 and DetalheAntes is 10, 11; unchecking 10 and checking
        // 12 then makes the save insert 12 and delete 10.
        if (marcada)
            DetalheAntes << chave;
    }
}

// Checked rows are bold and teal, the others take the list's own text colour. Setting a font or
// colour raises itemChanged and enters here again, but the nested call writes equal values, which
// Qt does not signal, so it ends.
void AbaFaturasDispensa::Destaca(QTreeWidgetItem* item)
{
    const bool marcada = item->checkState(0) == Qt::Checked;
    QFont fonte = lvFaturas->font();
    fonte.setBold(marcada);
    const QBrush cor = marcada ? QBrush(QColor(0x00, 0x80, 0x80)) : lvFaturas->palette().windowText();
    for (int c = 0; c < lvFaturas->columnCount(); ++c) {
        item->setFont(c, fonte);
        item->setForeground(c, cor);
    }
}

void AbaFaturasDispensa::chkExibirTodasAsFaturasClick()
{
    MontaFaturas();
}

void AbaFaturasDispensa::chkMarcaDesmarcaTodasFaturasClick()
{
    Monta();
    const Qt::CheckState estado = chkMarcaDesmarcaTodasFaturas->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvFaturas->topLevelItemCount(); ++i)
        lvFaturas->topLevelItem(i)->setCheckState(0, estado);
}

// Runs inside the save's transaction, called by AposGravar with the waiver's key, which for a new
// waiver exists just since its insert. When nothing was loaded, the rows and DetalheAntes are both
// empty and nothing is written.
void AbaFaturasDispensa::GravaEscolhas(int chave)
{
    Monta();
    QList<exq::supervision::dispensa::ItemMarcado> itens;
    for (int i = 0; i < lvFaturas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvFaturas->topLevelItem(i);
        itens.append({item->data(0, exq::KeyRole).toInt(), item->checkState(0) == Qt::Checked});
    }
    const exq::supervision::dispensa::Diferenca d =
        exq::supervision::dispensa::DiferencaDosMarcados(DetalheAntes, itens);
    const auto executa = [&](const QString& procedimento, int fatura) {
        exq::db::StoredProc sp(DM->ADOConnection1, procedimento);
        sp.setParam(QStringLiteral("@idFaturaDispensa"), QVariant());
        sp.setParam(QStringLiteral("@idFatura"), fatura);
        sp.setParam(QStringLiteral("@idDispensa"), chave);
        sp.ExecProc();
        // A return of -1 is a refusal. Throwing stops the remaining writes, and idFatura keeps the
        // last invoice that was accepted.
        if (sp.Retorno() == -1)
            throw exq::db::DbError(QStringLiteral("Não foi possível gravar as faturas da dispensa."));
        idFatura = fatura;
    };
    for (const int fatura : d.inserir)
        executa(QStringLiteral("SPIaudFaturaDispensa"), fatura);
    for (const int fatura : d.excluir)
        executa(QStringLiteral("SPDaudFaturaDispensa"), fatura);
}
