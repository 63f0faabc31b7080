/*
 * Shows the SVA items linked to a service together with three totals. Mostra adds up cost and sale
 * values while the rows are being filled, then subtracts the sale total from the value of the
 * service. Amounts are handled as integers in ten-thousandths and become two-decimal text only for
 * display. Rows are keyed by link, while the picker returns item keys, so adding and removing send
 * different kinds of key. Both handlers finish in Mostra, which brings the totals up to date as
 * well.
 */
#include "contracts/screens/servico/AbaServicoSVA.h"

#include "contracts/screens/servico/ListaDeVinculos.h"
#include "core/Local.h"
#include "core/services/EscolherItens.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace v = exq::contracts::vinculos;

namespace {

// The label starts without text and belongs to its parent widget; Mostra writes the amount later.
QLabel* total(QWidget* pai, const char* nome)
{
    auto* rotulo = new QLabel(pai);
    rotulo->setObjectName(QLatin1String(nome));
    return rotulo;
}

} // namespace

AbaServicoSVA::AbaServicoSVA(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsSVA"), QStringLiteral("SVA"), host)
{
    auto* grade = new QGridLayout(pagina_);
    lsvSVA = v::CriaLista(
        pagina_, "lsvSVA",
        {QStringLiteral("Descrição"), QStringLiteral("Vl. Custo Atual"), QStringLiteral("Vl. Venda Atual")}, true);
    grade->addWidget(lsvSVA, 0, 0, 1, 6);
    grade->setRowStretch(0, 1);
    lblVlCustoTotal = total(pagina_, "lblVlCustoTotal");
    lblVlVendaTotal = total(pagina_, "lblVlVendaTotal");
    lblVlServicoSemSVA = total(pagina_, "lblVlServicoSemSVA");
    grade->addWidget(new QLabel(QStringLiteral("Vl. Custo Total"), pagina_), 1, 0);
    grade->addWidget(lblVlCustoTotal, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Vl. Venda Total"), pagina_), 1, 2);
    grade->addWidget(lblVlVendaTotal, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Vl. Serviço sem os SVA"), pagina_), 1, 4);
    grade->addWidget(lblVlServicoSemSVA, 1, 5);
    btnAdicionarSVA = new QPushButton(QStringLiteral("Adicionar SVA"), pagina_);
    btnAdicionarSVA->setObjectName(QStringLiteral("btnAdicionarSVA"));
    btnRemoverSVA = new QPushButton(QStringLiteral("Remover SVA"), pagina_);
    btnRemoverSVA->setObjectName(QStringLiteral("btnRemoverSVA"));
    grade->addWidget(btnAdicionarSVA, 2, 0);
    grade->addWidget(btnRemoverSVA, 2, 1);
    connect(btnAdicionarSVA, &QPushButton::clicked, this, [this] { btnAdicionarSVAClick(); });
    connect(btnRemoverSVA, &QPushButton::clicked, this, [this] { btnRemoverSVAClick(); });
}

void AbaServicoSVA::Mostra()
{
    // With no rows in the host's list, the items and the totals keep their last content.
    if (!host_.ListaTemLinhas())
        return;
    const exq::db::SqlParams servico{{QStringLiteral(":servico"), host_.ChaveDoServico()}};
    // The sums are exact (ten-thousandths); only what is shown is rounded.
    qint64 custo = 0, venda = 0;
    // The row callback changes custo and venda by reference, so the sums are complete only after
    // this call returns.
    v::Preenche(lsvSVA,
                QStringLiteral("SELECT SS.idSVAServico, A.dsSVA, A.vlCustoAtual, A.vlVendaAtual FROM fisSVAServico SS "
                               "INNER JOIN fisSVA A ON A.idSVA = SS.idSVA WHERE SS.idServico = :servico "
                               "ORDER BY A.dsSVA, SS.idSVAServico"),
                servico, QStringLiteral("idSVAServico"), [&](const exq::db::Query& q) {
                    // Two items of 1,0040 are read as 10040 each. Each is shown as 1,00, but the
                    // sum of 20080 is shown as 2,01, so the total can differ from the sum of the
                    // visible figures.
                    const qint64 c = q.integer(QStringLiteral("vlCustoAtual"));
                    const qint64 vv = q.integer(QStringLiteral("vlVendaAtual"));
                    custo += c;
                    venda += vv;
                    return QStringList{q.text(QStringLiteral("dsSVA")).trimmed(), v::DuasCasas(c), v::DuasCasas(vv)};
                });
    // The value of the service comes in cents, and one cent is 100 ten-thousandths, so the factor
    // brings it to the unit of the sums. For example, 99,90 is 9990 cents and becomes 999000.
    const qint64 valorDoServico =
        exq::db::asMoney(DM->ADOConnection1.scalar(QStringLiteral("SELECT vlServico FROM cntServico WHERE idServico = "
                                                                  ":servico"),
                                                   servico))
            .cents() *
        100;
    lblVlCustoTotal->setText(v::DuasCasas(custo));
    lblVlVendaTotal->setText(v::DuasCasas(venda));
    // Only the sale total is subtracted; cost plays no part. With 999000 and a sale total of 20080
    // the rest is 978920, shown as 97,89. It is negative when the items sell for more than the
    // service.
    lblVlServicoSemSVA->setText(v::DuasCasas(valorDoServico - venda));
}

void AbaServicoSVA::btnAdicionarSVAClick()
{
    // Taken before the picker opens, so the items offered and the links written belong to the same
    // service.
    const int servico = host_.ChaveDoServico();
    QList<exq::lists::ItemEscolhido> escolhidos;
    // Items already linked to the service are left out, so the picker cannot offer a second link
    // to the same one.
    if (!exq::lists::EscolherItensDoListView(
            QStringLiteral("SVA"), QStringLiteral("Selecione o que deseja incluir:"), {QStringLiteral("SVA")}, {300},
            QStringLiteral("SELECT idSVA, dsSVA FROM fisSVA WHERE idSVA NOT IN (SELECT idSVA FROM fisSVAServico "
                           "WHERE idServico = :servico) ORDER BY dsSVA, idSVA"),
            escolhidos, true, {{QStringLiteral(":servico"), servico}}))
        return;
    QList<int> itens;
    for (const exq::lists::ItemEscolhido& e : escolhidos)
        itens << e.chave;
    v::GravaTodos(QStringLiteral("SPIfisSVAServico"), itens, [servico](exq::db::StoredProc& sp, int sva) {
        sp.setParam(QStringLiteral("@idSVA"), sva);
        sp.setParam(QStringLiteral("@idServico"), servico);
    });
    Mostra();
}

void AbaServicoSVA::btnRemoverSVAClick()
{
    // These are idSVAServico values, the keys of the links, so the delete below needs no service
    // key and leaves the item itself in fisSVA.
    const QList<int> marcados = v::Marcados(lsvSVA);
    if (marcados.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Marque na lista o que deve ser removido."), true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente remover os itens selecionados?")) != mrYes)
        return;
    v::GravaTodos(QStringLiteral("SPDfisSVAServico"), marcados,
                  [](exq::db::StoredProc& sp, int chave) { sp.setParam(QStringLiteral("@idSVAServico"), chave); });
    Mostra();
}
