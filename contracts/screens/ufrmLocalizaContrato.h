#pragma once

// "Localizar Contrato": finds plan contracts by code, holder's (or dependant's) name or social
// name, CPF, CNPJ or the contract's code in the older system, and hands the chosen row back.
// The opener creates it, shows it modally and, after OK, reads the chosen row by field name
// (Campo): idContrato, idPessoa, cdContrato, Titular, nmPessoa, Tipo, TipoDePessoa, cdTelefones,
// the residence address (nmLogradouro, nnEnderecoReside, dsComplementoReside, nmBairro,
// nmCidade, sgEstado), dtNascimento, nmFilial, idFilial, idStatus, dtNovaAdesao, QtdVencidas,
// cdCPF, cdCPFdaPessoa, idStatusAdimplenciaComercial, flPessoaFisica.
#include "core/ufrmSimples.h"
#include "platform/db/SqlValue.h"

#include <QString>
#include <QVariant>

class QComboBox;
class QRadioButton;
class QTableView;

namespace exq {
class MaskedEdit;
namespace db {
class Connection;
class SqlGridModel;
} // namespace db
} // namespace exq

class TfrmLocalizaContrato : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmLocalizaContrato(QWidget* parent = nullptr);

    // The kinds of search, in the order of cmbLocalizaPor.
    enum Tipo { Contrato = 0, Nome, NomeSocial, CPF, CNPJ, ContratoAntigo };

    // At most this many rows are listed (by name): a search that names half the registry
    // asks for a longer text.
    static constexpr int kLimite = 1000;

    QComboBox* cmbLocalizaPor = nullptr;
    exq::MaskedEdit* edtLocaliza = nullptr;
    QRadioButton* RdbSomenteAssociados = nullptr;
    QRadioButton* RdbAssociadosEDependentes = nullptr;
    QTableView* dbg = nullptr;
    exq::db::SqlGridModel* qry = nullptr;
    bool FocalizaLista = false;

    // The SQL and values of a search (the list's query), for the kind, the text as the edit
    // gives it (a CPF's or CNPJ's digits) and whether dependants are searched too. Empty SQL
    // when the text cannot match anything of that kind (an old code that is not a number).
    struct Busca {
        QString sql;
        exq::db::SqlParams params;
    };
    static Busca MontaBusca(exq::db::Connection& conexao, int tipo, const QString& texto, bool dependentes);

    void cmbLocalizaPorChange();
    // Enter in the edit: searches the typed text.
    void Localiza();
    // A double click or Enter on the grid: OK when a row is listed.
    void dbgDblClick();
    // The chosen row's field (the grid's current row).
    QVariant Campo(const QString& nome) const;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void MontaColunas();
};
