#pragma once

#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QString>
#include <QVariant>

namespace exq {

// A combo box filled from a bound query, each item keeping its integer key (exq::KeyRole, as
// exq::lists::MontaCbb fills it). It may start with an entry that means Null: chosen, the
// field stores nothing. A field without that entry stores the chosen row's key.
//   QueryCombo cidade;
//   cidade.setEntradaNula(QStringLiteral("-- NÃO DEFINIDA -"));
//   cidade.Preenche("SELECT idCidade, nmCidade FROM TbgCidade WHERE idEstado = :e ORDER BY nmCidade",
//                   {{":e", idEstado}}, "idCidade", "nmCidade");
//   cidade.setChave(pessoa.idCidadeNascimento);   // Null selects "-- NÃO DEFINIDA -"
//   sp.setParam("@idCidadeNascimento", cidade.Chave());
class QueryCombo : public QComboBox {
    Q_OBJECT
public:
    explicit QueryCombo(QWidget* parent = nullptr);
    // A filter's box on a report screen: named `nome`, its Null entry `todos` standing for every
    // row, at least `largura` pixels wide.
    static QueryCombo* DeFiltro(const QString& nome, const QString& todos, int largura, QWidget* pai);

    // The first entry means Null and shows `texto` (may be empty). Takes effect at the next fill.
    void setEntradaNula(const QString& texto = {});
    void semEntradaNula();
    bool temEntradaNula() const { return entradaNula_; }
    // Its rows are kept for the session and read again only once the program wrote one of the
    // tables its statement reads (core/services/LeiturasDaSessao.h): for registries that
    // change seldom, filled again on every record a screen shows.
    void setDaSessao(bool daSessao) { daSessao_ = daSessao; }

    // Refills from the query (texts trimmed) and selects the first entry: the Null entry, or the
    // first row. A failing query throws exq::db::DbError and leaves the box as it was. No
    // signal is emitted while filling; `Preenchida` is emitted after.
    void Preenche(const QString& sql, const exq::db::SqlParams& params, const QString& campoChave,
                  const QString& campoTexto);
    // Empties it down to the Null entry (when it has one).
    void Esvazia();

    // The chosen key; Null for the Null entry or when nothing is chosen.
    QVariant Chave() const;
    // The chosen key, 0 for the Null entry or no choice: what a report filter takes for "all"
    // (exq::reports::ReportFilter::escolha).
    int ChaveOuZero() const;
    // Selects the entry of the key; Null, or a key the list does not hold, selects the Null
    // entry (nothing when the box has none). True when the key was found.
    bool setChave(const QVariant& chave);
    bool contemChave(int chave) const;

Q_SIGNALS:
    void Preenchida();

private:
    void insereEntradaNula();
    bool entradaNula_ = false;
    bool daSessao_ = false;
    QString textoNulo_;
};

} // namespace exq
