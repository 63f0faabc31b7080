#pragma once

#include "core/widgets/QueryCombo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace exq {

// Combos that depend on each other in a chain (state -> city -> neighbourhood): each level
// lists the rows of the key chosen in the level above. Choosing in one level refills every
// level below it, in order, each on its Null entry (or first row), so a chosen city always
// belongs to the chosen state. A level whose parent has no choice stays empty.
//   ComboCascade endereco;
//   endereco.adiciona(cbbEstado, "SELECT idEstado, sgEstado FROM tbgEstado ORDER BY sgEstado",
//                     "idEstado", "sgEstado");
//   endereco.adiciona(cbbCidade, "SELECT idCidade, nmCidade FROM TbgCidade WHERE idEstado = :pai "
//                     "ORDER BY nmCidade", "idCidade", "nmCidade");
//   endereco.inicia();
//   endereco.posiciona({idEstado, idCidade});
class ComboCascade : public QObject {
    Q_OBJECT
public:
    explicit ComboCascade(QObject* parent = nullptr);

    // Adds the next level. The first level's query takes no parameter; each later one binds
    // the key chosen above as `parametroPai`.
    void adiciona(QueryCombo* combo, const QString& sql, const QString& campoChave, const QString& campoTexto,
                  const QString& parametroPai = QStringLiteral(":pai"));
    // The statement of a level built from the keys chosen in every level above it, from the top
    // (Null where nothing is chosen): a level whose rows several levels above narrow, each only
    // when it has a choice, as the place filters of the reports (company, regional,
    // administrative branch, branch).
    struct Consulta {
        QString sql;
        exq::db::SqlParams params;
    };
    using MontaConsulta = std::function<Consulta(const QList<QVariant>& chavesAcima)>;
    // Adds the next level, its statement built at each refill. Unlike a level bound to its
    // parent's key, it is filled whatever is chosen above.
    void adiciona(QueryCombo* combo, MontaConsulta monta, const QString& campoChave, const QString& campoTexto);

    // Fills the first level, and the levels below it from its first entry.
    void inicia();
    // Chooses a key per level from the top, refilling each level below as it goes. A key that
    // its level does not list (Null included) leaves that level, and every level below it, on
    // its Null entry (no choice when it has none). Answers how many levels took their key.
    int posiciona(const QList<QVariant>& chaves);
    // The chosen key of each level, from the top.
    QList<QVariant> chaves() const;
    int niveis() const { return static_cast<int>(niveis_.size()); }

Q_SIGNALS:
    // A level was refilled because the level above changed.
    void Recarregado(int nivel);

private:
    struct Nivel {
        QueryCombo* combo;
        QString sql;
        QString campoChave;
        QString campoTexto;
        QString parametroPai;
        MontaConsulta monta;
    };
    void liga(int nivel);
    void recarregaAbaixo(int nivel);
    void preenche(int nivel);
    QList<Nivel> niveis_;
    bool posicionando_ = false;
};

} // namespace exq
