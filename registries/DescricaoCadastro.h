#pragma once

#include "core/services/ListServices.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

class QWidget;

namespace exq::registries {

// One data control of a reference registry, bound to one column of its table; the
// procedures take it as the parameter "@" + column.
struct Campo {
    enum class Tipo {
        Texto,    // a line of text
        Memo,     // a long text
        Marca,    // a check box: 1 or 0
        Inteiro,  // a whole number (TIntegerEdt)
        Cor,      // a colour in the system's notation, Null unless one is chosen (exq::ColorCombo)
        Data,     // a masked date: the date, Null when blank; a text that is not a date is refused
        Cpf,      // the 11 digits, Null when empty; a wrong CPF is refused
        Cnpj,     // the 14 characters, Null when empty; a wrong CNPJ is refused
        Celular,  // the digits of a mobile number, Null when empty
        Cep,      // "99999-999" with its hyphen; blank kept as "     -   "
        Dinheiro, // exact centavos (exq::MoneyEdit; a BIGINT column)
        Lista,    // a combo from sqlLista: the chosen key, Null for the Null entry
        Opcoes,   // a radio group of `opcoes`: the chosen item's value
        Marcas,   // a check list from sqlLista: the ticked keys joined by ", ", Null when none
        Consulta, // a key chosen through the registry `consulta`, shown by `sqlTexto`
    };
    Campo(QString coluna_, QString rotulo_, Tipo tipo_ = Tipo::Texto, int tamanho_ = 0, bool maiusculas_ = false,
          bool apara_ = false, bool nuloSeVazio_ = false, QString nota_ = {})
        : coluna(std::move(coluna_)), rotulo(std::move(rotulo_)), tipo(tipo_), tamanho(tamanho_),
          maiusculas(maiusculas_), apara(apara_), nuloSeVazio(nuloSeVazio_), nota(std::move(nota_))
    {
    }
    QString coluna;
    QString rotulo;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;          // largest number of characters (0: any)
    bool maiusculas = false;  // typed in upper case
    bool apara = false;       // sent without the blanks around it
    bool nuloSeVazio = false; // a blank text (or 0) is sent as Null
    QString nota;             // a note shown beside the control

    // Lista and Marcas: the query of (key, text) rows and its two columns. A Lista whose `pai`
    // names another Lista of the same registry lists the rows of that one's chosen key, bound
    // as :pai, and is refilled whenever it changes (state -> city -> neighbourhood).
    QString sqlLista;
    QString chaveLista;
    QString textoLista;
    QString pai;
    // Lista: a first entry meaning Null, with its text (may be empty).
    bool entradaNula = false;
    QString textoEntradaNula;
    // Opcoes: each item's caption and the value stored for it.
    QList<QPair<QString, QVariant>> opcoes;
    // Consulta: the registry screen opened as a lookup, and the query (binding :id) that gives
    // the text shown for a key.
    QString consulta;
    QString sqlTexto;
};

// One item of the "Localizar por:" combo and the condition it adds while searching.
struct Busca {
    enum class Modo {
        Contem,      // the column contains the text, without regard to case and accents
        ComecaCom,   // the column begins with the text, without regard to case and accents
        Numero,      // the column equals the text read as a whole number
        SimNao,      // "SIM" compares the flag with 1, "NÃO" with 0; any other text adds nothing
        Igual,       // the column equals the text (an RG, a CPF)
        SubConsulta, // the column is among the keys of `subconsulta` whose text contains the text
    };
    Busca(QString item_, QString coluna_, Modo modo_ = Modo::Contem, bool apara_ = false)
        : item(std::move(item_)), coluna(std::move(coluna_)), modo(modo_), apara(apara_)
    {
    }
    QString item;
    QString coluna;
    Modo modo = Modo::Contem;
    bool apara = false; // the text without the blanks around it
    // SubConsulta: the source, its key column and the text column searched, as in
    // "P.idPessoa IN (SELECT idPessoa FROM vwPessoaChar WHERE nmPessoa contains the text)".
    QString subTabela;
    QString subChave;
    QString subColuna;
};

// One column shown by the list grid.
struct ColunaGrade {
    ColunaGrade(QString campo_, QString titulo_, int largura_ = 150, TFormatoColunaDbGrid formato_ = TSemFormato)
        : campo(std::move(campo_)), titulo(std::move(titulo_)), largura(largura_), formato(formato_)
    {
    }
    QString campo;
    QString titulo;
    int largura = 150;
    TFormatoColunaDbGrid formato = TSemFormato;
};

// The refusal of a name that another row of the table already has.
struct Duplicidade {
    QString aoIncluir; // both sentences, separated by two line breaks
    QString aoAlterar;
};

class TCadastroReferencia;

// Everything one reference registry screen differs in; the screens are built from a table of
// these, not written one by one.
struct DescricaoCadastro {
    QString classe{};
    QString titulo{};
    QString tabela{};
    QString chave{};
    QString colunasLista{};   // the select list: raw columns, then the display columns
    QString origemLista{};    // FROM of the list when it reads a view or joins (empty: tabela)
    QString chaveLista{};     // the key as the list names it ("P.idPessoa"; empty: chave)
    QString ordem{};          // ORDER BY (empty: the searched column while searching)
    int limite = 100;         // rows outside a search; 0 = every row
    bool buscaSempre = false; // the search condition applies also while browsing
    QString spi{}, spu{}, spd{};
    qint64 direitoTela = 0, direitoInclui = 0, direitoAltera = 0, direitoExclui = 0;
    QList<Campo> campos{}; // the first is the record's name
    QList<Busca> buscas{};
    QList<ColunaGrade> grade{};
    QString nomeVazio{}; // message when the trimmed name is empty (none: no check)
    bool duplicidadeAtiva = false;
    Duplicidade duplicidade{};
    QStringList marcarAoIncluir{}; // flags ticked on a new record
    QString nota{};                // note shown on the data tab
    bool listaAposGravar = false;  // the list tab is shown after a save
    bool listaCompleta = false;    // after a save or a delete the list shows every row, not the key
    bool copiaSemLinhas = false;   // SetFields also runs on an empty list (clears the controls)
    bool semFoco = false;
    bool enviaChaveNaInclusao = false; // the insert also receives the current key
    // A further check before saving; returns the refusal message (empty: accepted) and the
    // control to focus.
    std::function<QString(TCadastroReferencia&, QWidget*& foco)> validacao{};
};

// The table of every registry built from a description.
const QList<DescricaoCadastro>& descricoes();
const DescricaoCadastro& descricao(const QString& classe);
// Registers the insert, update and delete procedures of a described table that keeps every
// field in its own column: the insert gives the new key back; an update or delete that finds
// no row answers Retorno -1.
void registraProcedimentos(const DescricaoCadastro& d);

} // namespace exq::registries
