#include "core/frames/ListaEmEtapas.h"

#include "core/frames/QueryLista.h"
#include "platform/db/BackgroundScalar.h"

#include <QItemSelectionModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

namespace exq::frames {

ListaEmEtapas::ListaEmEtapas(QTableView* grade, TQueryLista* lista) : QObject(grade), grade_(grade), lista_(lista)
{
    connect(lista_, &QAbstractItemModel::modelReset, this, [this] {
        if (!lendo_)
            descartaRestante();
    });
}

void ListaEmEtapas::descartaRestante()
{
    restante_ = nullptr;
    ++leitura_;
}

void ListaEmEtapas::Abre(const reports::ComandoSql& pagina, int limite, Restante restante)
{
    abre(
        [&] {
            lista_->Clear();
            lista_->Add(pagina.sql);
            for (const auto& [nome, valor] : pagina.params.items())
                lista_->Bind(nome, valor);
            lista_->Limitar(limite);
            lista_->LimitadaPelaConsulta();
            lista_->Open();
        },
        limite, std::move(restante));
}

void ListaEmEtapas::Abre(db::ReadRows pagina, int limite, Restante restante)
{
    // A reset would leave the grid without a current row and the list on its first: a grid on
    // that row already answers for the same one when the rows only take the places of others. It
    // shows them from the first, which it would scroll to when that row was made current anew.
    const bool noInicio = gradeNoInicio();
    const auto como = noInicio ? db::SqlGridModel::Shown::InPlaceWhenAsMany : db::SqlGridModel::Shown::InOneReset;
    if (noInicio)
        grade_->scrollToTop();
    abre(
        [&] {
            lista_->Clear();
            lista_->Limitar(limite);
            lista_->Mostra(std::move(pagina), como);
        },
        limite, std::move(restante));
}

bool ListaEmEtapas::gradeNoInicio() const
{
    if (grade_->currentIndex().row() > 0)
        return false;
    const QItemSelection selecionadas = grade_->selectionModel()->selection();
    return std::all_of(selecionadas.cbegin(), selecionadas.cend(),
                       [](const QItemSelectionRange& faixa) { return faixa.bottom() <= 0; });
}

void ListaEmEtapas::abre(const std::function<void()>& lePagina, int limite, Restante restante)
{
    descartaRestante();
    lendo_ = true;
    try {
        lePagina();
    } catch (...) {
        lendo_ = false;
        throw;
    }
    lendo_ = false;
    // A page that is not full holds every row.
    if (LinhasDoRestante(limite) <= 0 || lista_->rowCount() < PrimeiraPagina)
        return;
    restante_ = std::move(restante);
    // The list's count (asked once the page showed) is answered before the rest is read: read
    // meanwhile, the rest would hold the answer back on this thread.
    QTimer::singleShot(0, this, [this, leitura = leitura_] {
        if (leitura != leitura_)
            return;
        exq::db::BackgroundScalar::afterCounts(this, TQueryLista::EsperaPelaContagem, [this, leitura] {
            if (leitura == leitura_)
                LerRestante();
        });
    });
}

void ListaEmEtapas::LerRestante()
{
    if (!restante_)
        return;
    const Restante restante = std::move(restante_);
    descartaRestante();
    const reports::ComandoSql comando = restante(lista_->record(lista_->rowCount() - 1));
    lista_->Acrescenta(comando.sql, comando.params, comando.plano);
    Q_EMIT Completada();
}

} // namespace exq::frames
