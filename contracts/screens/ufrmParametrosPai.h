#pragma once

#include "core/ufrmSimples.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class QPushButton;
class QTabWidget;
class QVBoxLayout;

// The typed value columns of a parameter row, in this order: vlTexto, vlInteger, vlReal,
// vlData, vlBoolean, vlMemo.
enum class TTipoParametro { tpString, tpInteger, tpFloat, tpDateTime, tpBoolean, tpMemo };

// The base of the parameter screens: a dialog with a page control (PGC) and "Salvar", that
// reads and writes parameters (cntParametro) one typed value at a time by name. "Salvar" saves
// the tab on show (SalvaAba) and says "Parâmetros gravados." when all of it was written.
class TfrmParametrosPai : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmParametrosPai(QWidget* parent = nullptr);

    QTabWidget* PGC = nullptr;
    QPushButton* btnSalvar = nullptr;
    // The rows found by the last MontaQry, each by lower-case column name.
    QList<QVariantMap> QRYParametros;

    // Reads the rows of that name (and that integer value, when given); gives their count.
    int MontaQry(const QString& nmParametro, std::optional<int> vlInteger = std::nullopt);

    // Writes one value into the first row of that name (and integer value, when given), or a
    // new row: the other values of the row stay as they are, an empty description keeps the
    // stored one, and the logged user is recorded as the author. False when the procedure
    // refused (Retorno -1); a database error is thrown.
    virtual bool GravaParametro(const QString& nmParametro, const QString& dsParametro,
                                std::optional<int> vlInteiro_a_Localizar, const QVariant& Valor_a_Gravar,
                                TTipoParametro Tipo);
    // The value of the type's column in the first row of that name (and integer value, when
    // given): texts trimmed; `ValorDefault` when there is no row or the column is empty.
    virtual QVariant LeParametro(const QString& nmParametro, std::optional<int> vlInteiro_a_Localizar,
                                 const QVariant& ValorDefault, TTipoParametro Tipo);

    // Writes every value of the first row of that name (and integer value, when given), or of
    // a new row: an empty argument stores Null. The logged user is the author.
    bool SalvaParametro(const QString& nmParametro, const QString& dsParametro, const QVariant& vlTexto,
                        const QVariant& vlReal, const QVariant& vlInteger, const QVariant& vlData, bool vlBoolean,
                        const QVariant& vlMemo, std::optional<int> FiltroBusca = std::nullopt);
    // Deletes the row; false when the procedure refused.
    bool ExcluiParametro(int idParametro);
    // Deletes the first row of that name and description; false when there is none.
    bool ExcluiParametro(const QString& nmParametro, const QString& dsParametro);

    // One value a tab writes.
    struct Gravacao {
        QString nmParametro;
        QVariant valor;
        TTipoParametro tipo;
    };
    // Writes the values in order in one transaction, with an empty description and no integer
    // filter. The first that fails undoes them all and shows
    // "Não foi possível gravar o parâmetro '<nome>'."; false then.
    bool GravaTodos(const QList<Gravacao>& gravacoes);

    void btnSalvarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    // Saves the tab of that index; false when it was not saved (the message already shown).
    virtual bool SalvaAba(int indice) = 0;
    QVBoxLayout* layoutPrincipal_ = nullptr;
};

// The column of each type.
QString ColunaDoTipo(TTipoParametro tipo);
