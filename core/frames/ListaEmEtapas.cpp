#include "core/frames/ListaEmEtapas.h"

#include "core/frames/QueryLista.h"

#include <QScrollBar>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

namespace exq::frames {

namespace {

// The row of `registro` in the list just read, looking first at `linha`; the first row when it
// is gone.
int linhaDe(const TQueryLista& lista, const QSqlRecord& registro, int linha)
{
    if (linha < lista.rowCount() && lista.record(linha) == registro)
        return linha;
    for (int i = 0; i < lista.rowCount(); ++i)
        if (lista.record(i) == registro)
            return i;
    return lista.rowCount() > 0 ? 0 : -1;
}

} // namespace

ListaEmEtapas::ListaEmEtapas(QTableView* grade, TQueryLista* lista) : QObject(grade), grade_(grade), lista_(lista)
{
    connect(lista_, &QAbstractItemModel::modelReset, this, [this] {
        if (!lendo_)
            descartaRestante();
    });
}

void ListaEmEtapas::descartaRestante()
{
    restante_.clear();
    ++leitura_;
}

void ListaEmEtapas::abre(const QString& sql)
{
    lendo_ = true;
    lista_->Clear();
    lista_->Add(sql);
    for (const auto& [nome, valor] : params_.items())
        lista_->Bind(nome, valor);
    lista_->Limitar(limite_);
    lista_->LimitadaPelaConsulta();
    try {
        lista_->Open();
    } catch (...) {
        lendo_ = false;
        throw;
    }
    lendo_ = false;
}

void ListaEmEtapas::Abre(const QString& sql, const QString& sqlDaPagina, const db::SqlParams& params, int limite)
{
    descartaRestante();
    params_ = params;
    limite_ = limite;
    abre(limite > PrimeiraPagina ? sqlDaPagina : sql);
    // A page that is not full holds every row.
    if (limite <= PrimeiraPagina || lista_->rowCount() < PrimeiraPagina)
        return;
    restante_ = sql;
    QTimer::singleShot(0, this, [this, leitura = leitura_] {
        if (leitura == leitura_)
            LerRestante();
    });
}

void ListaEmEtapas::LerRestante()
{
    if (restante_.isEmpty())
        return;
    const QString sql = restante_;
    descartaRestante();
    const int linha = lista_->RecNo();
    const QSqlRecord registro = linha >= 0 ? lista_->record(linha) : QSqlRecord();
    const bool comLinha = grade_->currentIndex().isValid();
    const int rolagem = grade_->verticalScrollBar()->value();
    abre(sql);
    // The whole list starts with the page's rows, unless another station wrote meanwhile: the
    // current row follows its record, the scroll is put back and keeps that row in view.
    if (linha >= 0)
        lista_->setRecNo(linhaDe(*lista_, registro, linha));
    if (comLinha && lista_->RecNo() >= 0)
        grade_->selectRow(lista_->RecNo());
    grade_->verticalScrollBar()->setValue(rolagem);
    if (comLinha)
        grade_->scrollTo(grade_->currentIndex());
    Q_EMIT Completada();
}

} // namespace exq::frames
