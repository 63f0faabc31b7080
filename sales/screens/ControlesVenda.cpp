#include "sales/screens/ControlesVenda.h"

#include "contracts/Public.h"
#include "core/Local.h"

#include <QEvent>
#include <QHeaderView>

namespace exq::sales::controles {

namespace {

// Entering a list without a current row makes its first row current and selected.
class PrimeiraAoEntrar final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        auto* lista = qobject_cast<QTreeWidget*>(alvo);
        if (evento->type() == QEvent::FocusIn && lista && lista->topLevelItemCount() > 0) {
            QTreeWidgetItem* item = lista->currentItem() ? lista->currentItem() : lista->topLevelItem(0);
            lista->setCurrentItem(item);
            item->setSelected(true);
        }
        return false;
    }
};

} // namespace

QLineEdit* Edit(QWidget* pai, const char* nome, int tamanho, bool somenteLeitura)
{
    auto* e = nomeado(new QLineEdit(pai), nome);
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    e->setReadOnly(somenteLeitura);
    return e;
}

exq::MaskedEdit* Mascara(QWidget* pai, const char* nome, exq::MaskedEdit::Tipo tipo)
{
    return nomeado(new exq::MaskedEdit(tipo, pai), nome);
}

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    return nomeado(new QLabel(texto, pai), nome);
}

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = nomeado(new QPushButton(texto, pai), nome);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* Caixa(QWidget* pai, const char* nome, const QString& texto)
{
    return nomeado(new QCheckBox(texto, pai), nome);
}

QTreeWidget* ListaDeLinhas(QWidget* pai, const char* nome, const QStringList& colunas)
{
    auto* l = nomeado(new QTreeWidget(pai), nome);
    l->setHeaderLabels(colunas);
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->installEventFilter(new PrimeiraAoEntrar(l));
    return l;
}

std::optional<QList<int>> LinhasAExcluirDoFim(const QTreeWidget* lista, const std::function<bool(int)>& paga)
{
    QList<bool> marcadas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        marcadas.append(lista->topLevelItem(i)->checkState(0) == Qt::Checked);
    const exq::contracts::BlocoMarcado bloco = exq::contracts::BlocoFinalMarcado(marcadas);
    if (bloco.inicio < 0) {
        Local->MSG_OK(QStringLiteral("Erro: Nenhuma parcela foi marcada para exclusão."), true);
        return std::nullopt;
    }
    if (bloco.salto) {
        Local->MSG_OK(QStringLiteral("Erro: As parcelas foram marcadas de forma incorreta!\nA exclusão deve ser feita "
                                     "começando da última, sem saltar nenhuma parcela."),
                      true);
        return std::nullopt;
    }
    QList<int> linhas;
    for (int i = static_cast<int>(marcadas.size()) - 1; i >= bloco.inicio; --i) {
        if (paga(i)) {
            Local->MSG_OK(QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas pagas marcadas. "
                                         "Não é permitido excluir parcelas pagas."),
                          false);
            return std::nullopt;
        }
        linhas.append(i);
    }
    return linhas;
}

void CentraNaTela(QWidget* dialogo, const QWidget* tela)
{
    if (!tela)
        return;
    const QPoint centro = tela->mapToGlobal(tela->rect().center());
    dialogo->move(centro - QPoint(dialogo->width() / 2, dialogo->height() / 2));
}

} // namespace exq::sales::controles
