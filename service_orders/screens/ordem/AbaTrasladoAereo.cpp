/*
 * Runs the order screen's air transfer tab: a tree of documents grouped under their types, with
 * handlers to add, tick, remove and print them. The tree is a view of what is stored, filled when
 * the page is shown and again after an add or a removal has been tried, so it also reflects a
 * refused or failed change. The handlers take the order from Host, leave the document rules to the
 * supervision functions, and turn exceptions from adding, removing and printing into messages.
 */
#include "service_orders/screens/ordem/AbaTrasladoAereo.h"

#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/EscolherItens.h"
#include "core/uClasses.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "supervision/Public.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaTrasladoAereo::AbaTrasladoAereo(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Documentos(host, estado)
{
    auto* grade = new QGridLayout(pagina);
    // Each addWidget that closes a row advances linha: the box takes row 0, the list row 1 and the
    // three buttons share row 2, where the last one alone increments. The stretch then falls on
    // the empty row 3, which takes the spare height.
    int linha = 0;
    lsvDocumentosTrasladoAereo = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(pagina, "lsvDocumentosTrasladoAereo", {QStringLiteral("Documento"), QStringLiteral("Tipo")}));
    chbMarcarTodosDocumentosTrasladoAereo =
        Caixa(pagina, "chbMarcarTodosDocumentosTrasladoAereo", QStringLiteral("Marcar todos/nenhum"));
    grade->addWidget(chbMarcarTodosDocumentosTrasladoAereo, linha++, 0, 1, 3);
    grade->addWidget(lsvDocumentosTrasladoAereo, linha++, 0, 1, 3);
    btnIncluirDoc = Botao(pagina, "btnIncluirDoc", QStringLiteral("Incluir Documento"));
    btnExcluirDoc = Botao(pagina, "btnExcluirDoc", QStringLiteral("Excluir Documento"));
    btnImprimirTrasladoAereo =
        Botao(pagina, "btnImprimirTrasladoAereo", QStringLiteral("Imprimir Lista de Documentos"));
    grade->addWidget(btnIncluirDoc, linha, 0);
    grade->addWidget(btnExcluirDoc, linha, 1);
    grade->addWidget(btnImprimirTrasladoAereo, linha++, 2);
    grade->setRowStretch(linha, 1);

    connect(btnIncluirDoc, &QPushButton::clicked, this, [this] { btnIncluirDocClick(); });
    // The clicked signal comes from the user's action and not from setChecked, so code that
    // changes the box does not tick or untick the rows.
    connect(chbMarcarTodosDocumentosTrasladoAereo, &QCheckBox::clicked, this,
            [this] { chbMarcarTodosDocumentosTrasladoAereoClick(); });
    connect(btnExcluirDoc, &QPushButton::clicked, this, [this] { btnExcluirDocClick(); });
    connect(btnImprimirTrasladoAereo, &QPushButton::clicked, this,
            [this] { btnImprimirListaDeDocumentosTrasladoAereoClick(); });
    // The page is a plain QWidget handed in from outside, so its show event is caught through a
    // filter instead of an override.
    pagina->installEventFilter(this);
}

bool AbaTrasladoAereo::eventFilter(QObject* objeto, QEvent* evento)
{
    // The event is only observed: it still goes to the base's filter below, whose answer decides
    // whether it reaches the page.
    if (objeto == Pagina() && evento->type() == QEvent::Show)
        tbsTrasladoAereoShow();
    return AbaOS::eventFilter(objeto, evento);
}

void AbaTrasladoAereo::tbsTrasladoAereoShow()
{
    // The page can be shown while no order row is loaded; the list is then left as it is.
    if (Host.Linha().Active() && !Host.Linha().IsEmpty())
        MontaDocumentosTrasladoAereo();
}

void AbaTrasladoAereo::MontaDocumentosTrasladoAereo()
{
    // The namespace must be spelled out, since this method has the same name and would hide the
    // supervision function.
    exq::supervision::MontaDocumentosTrasladoAereo(lsvDocumentosTrasladoAereo, Host.idOS());
}

void AbaTrasladoAereo::btnIncluirDocClick()
{
    const int os = Host.idOS();
    // An order without a positive key has nothing to attach documents to, so the click ends
    // silently.
    if (os <= 0)
        return;
    QList<exq::lists::ItemEscolhido> escolhidos;
    try {
        // A false result leaves the method at once, with no message and no refill. The order's key
        // is bound to :os in the query that offers the documents.
        if (!exq::lists::EscolherItensDoListView(
                QStringLiteral("Documentos do Traslado Aéreo"), QStringLiteral("Selecione os documentos para incluir"),
                {QStringLiteral("Documento"), QStringLiteral("Tipo")}, {450, 250},
                exq::supervision::DocumentosTrasladoAereoDisponiveis(), escolhidos, true, {{":os", os}}))
            return;
        QList<int> documentos;
        for (const exq::lists::ItemEscolhido& e : escolhidos)
            documentos << e.chave;
        // An empty text means the documents went in; otherwise it is the reason, appended to the
        // message. Both this refusal and an exception go on to the refill below.
        const QString recusa = exq::supervision::IncluiDocumentosTrasladoAereo(os, documentos);
        if (!recusa.isEmpty())
            Local->MSG_OK(QStringLiteral("Nenhum documento foi incluído. ") + recusa, true);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("Nenhum documento foi incluído. ERRO: ") + QString::fromUtf8(erro.what()), true);
    }
    MontaDocumentosTrasladoAereo();
}

void AbaTrasladoAereo::chbMarcarTodosDocumentosTrasladoAereoClick()
{
    // By the time clicked is handled the box already has its new state, so that state is what the
    // rows receive.
    exq::supervision::MarcaDocumentosTrasladoAereo(lsvDocumentosTrasladoAereo,
                                                   chbMarcarTodosDocumentosTrasladoAereo->isChecked());
}

void AbaTrasladoAereo::btnExcluirDocClick()
{
    // Top-level items are the types and their children the documents, so only children are
    // counted: types holding 3 and 2 documents give 5. With 5 ticked the removal is refused below,
    // with 4 it goes on to the question.
    int documentos = 0;
    for (int g = 0; g < lsvDocumentosTrasladoAereo->topLevelItemCount(); ++g)
        documentos += lsvDocumentosTrasladoAereo->topLevelItem(g)->childCount();
    const QList<int> marcados = exq::supervision::DocumentosTrasladoAereoMarcados(lsvDocumentosTrasladoAereo);
    // This test has to come before the comparison of counts: on an empty list both counts are 0,
    // and the user would be told that not all documents may be removed.
    if (marcados.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Marque na lista os documentos a serem removidos."), true);
        return;
    }
    if (marcados.size() == documentos) {
        Local->MSG_OK(QStringLiteral("Não é permitido remover todos os documentos."), true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente remover os documentos selecionados?")) != mrYes)
        return;
    try {
        // The ticks come from the list as last filled, so a document may have left the order
        // since; false reports that, and the refill below shows the current rows.
        if (!exq::supervision::ExcluiDocumentosTrasladoAereo(marcados))
            Local->MSG_OK(QStringLiteral("Nenhum documento foi removido: um deles já não estava na OS."), true);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
    }
    MontaDocumentosTrasladoAereo();
}

void AbaTrasladoAereo::btnImprimirListaDeDocumentosTrasladoAereoClick()
{
    try {
        exq::supervision::ImprimeListaDocumentosTrasladoAereo(Documentos);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()), true);
    }
}

} // namespace exq::service_orders
