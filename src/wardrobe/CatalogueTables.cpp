#include "wardrobe/CatalogueTables.h"

namespace catalogue_tables {

// Hats: picture base name, coin price. Hat 0 is no hat.
const NamePrice kHats[kAmountOfHats] = {
    {"", 0},  // 0
    {"hat_cap", 500},  // 1
    {"hat_crown", 4000},  // 2
    {"hat_elf", 100000},  // 3
    {"hat_fez", 3000},  // 4
    {"hat_halo", 6000},  // 5
    {"hat_icecream", 1000},  // 6
    {"hat_plumpo", 10000},  // 7
    {"hat_natam", 7000},  // 8
    {"hat_nerd", 1000},  // 9
    {"hat_pirate", 3000},  // 10
    {"hat_tinfoil", 2000},  // 11
    {"hat_viking", 9000},  // 12
    {"hat_wizard", 8000},  // 13
    {"hat_trekko", 5000},  // 14
    {"hat_stetson", 7000},  // 15
    {"hat_capred", 0},  // 16
    {"hat_capyellow", 500},  // 17
    {"hat_capmagenta", 500},  // 18
    {"hw_hat_halloween", 0},  // 19
    {"ar_army001_hattu", 0},  // 20
    {"ar_army002_hattu", 0},  // 21
    {"ar_army003_hattu", 0},  // 22
    {"ar_armycap_hattu", 0},  // 23
    {"ar_5", 0},  // 24
    {"ar_6", 0},  // 25
    {"sp_pipo2", 0},  // 26
    {"cp_pipo1", 0},  // 27
    {"cp_pipo3", 0},  // 28
    {"cp_pipo4", 0},  // 29
    {"cp_pipo5", 0},  // 30
    {"cp_jouluhattu", 0},  // 31
    {"cp_jouluhattu2", 0},  // 32
    {"cp_sarvet", 0},  // 33
    {"orc_h1", 0},  // 34
    {"orc_h2", 0},  // 35
    {"cmp_hat2", 0},  // 36
    {"cmp_hat1", 0},  // 37
    {"nfl_hat1", 0},  // 38
    {"nfl_hat2", 0},  // 39
    {"nfl_hat6", 0},  // 40
    {"nfl_hat4", 0},  // 41
    {"horror_hat1", 0},  // 42
    {"medieval_executioner", 0},  // 43
    {"medieval_jester_hat", 0},  // 44
    {"medieval_king_hat", 0},  // 45
    {"medieval_queen_hat", 0},  // 46
    {"flower", 0},  // 47
    {"okt", 0},  // 48
    {"kettu_korvat", 3000},  // 49
    {"panda_korvat", 4000},  // 50
    {"fluffy_korvat", 5000},  // 51
    {"rusetti", 10000},  // 52
    {"Enosaanimeta", 10000},  // 53
    {"xm_Candles", 0},  // 54
    {"xm_RedW_huppu", 0},  // 55
    {"xm_SnowQ_crown", 0},  // 56
    {"VD_heartpanta", 0},  // 57
    {"VD_heartpins", 0},  // 58
    {"hahmo_ombra_hd_opera", 0},  // 59
    {"ombra_vip", 0},  // 60
};

// Faces: picture base name, coin price.
const NamePrice kHeads[kAmountOfHeads] = {
    {"paa1", 0},  // 0
    {"paa2", 1000},  // 1
    {"paa9", 1000},  // 2
    {"paa10", 0},  // 3
    {"paa11", 1000},  // 4
    {"paa15", 1000},  // 5
    {"paa12", 1000},  // 6
    {"paa13", 0},  // 7
    {"paa14", 1000},  // 8
    {"paa16", 3000},  // 9
    {"paa17", 3000},  // 10
    {"paa3", 1000},  // 11
    {"paa4", 1000},  // 12
    {"paa6", 2000},  // 13
    {"paa7", 2000},  // 14
    {"paa8", 2000},  // 15
    {"paa18", 3000},  // 16
    {"paa19", 3000},  // 17
    {"paa20", 3000},  // 18
    {"paa21", 3000},  // 19
    {"paa25", 3000},  // 20
    {"paa22", 3000},  // 21
    {"paa23", 3000},  // 22
    {"paa24", 3000},  // 23
    {"paa26", 3000},  // 24
    {"paa27", 1000},  // 25
    {"paa28", 3000},  // 26
    {"paa29", 5000},  // 27
    {"paa30", 10000},  // 28
    {"paa31", 5000},  // 29
    {"paa32", 5000},  // 30
    {"hw_halloweenpaa1", 0},  // 31
    {"hw_halloweenpaa2", 0},  // 32
    {"hw_halloweenpaa3", 0},  // 33
    {"hw_halloweenpaa4", 0},  // 34
    {"ar_1", 0},  // 35
    {"ar_2", 0},  // 36
    {"ar_3", 0},  // 37
    {"sp_1", 0},  // 38
    {"cp_2", 0},  // 39
    {"cp_3", 0},  // 40
    {"cp_4", 0},  // 41
    {"cp_5", 0},  // 42
    {"orc_f1", 0},  // 43
    {"orc_f2", 0},  // 44
    {"orc_f3", 0},  // 45
    {"orc_f4", 0},  // 46
    {"orc_f5", 10000},  // 47
    {"empty", 0},  // 48
    {"cmp_skeleton", 0},  // 49
    {"cmp_hamis", 0},  // 50
    {"nfl_p1", 0},  // 51
    {"nfl_p2", 0},  // 52
    {"nfl_p3", 0},  // 53
    {"nfl_p4", 0},  // 54
    {"nfl_p5", 0},  // 55
    {"nfl_p6", 0},  // 56
    {"wuusipaa1", 3000},  // 57
    {"wuusipaa2", 3000},  // 58
    {"wuusipaa3", 5000},  // 59
    {"wuusipaa4", 3000},  // 60
    {"wuusipaa5", 3000},  // 61
    {"wuusipaa6", 3000},  // 62
    {"wuusipaa7", 3000},  // 63
    {"wuusipaa8", 3000},  // 64
    {"wuusipaa9", 3000},  // 65
    {"wuusipaa10", 3000},  // 66
    {"wuusipaa11", 3000},  // 67
    {"wuusipaa12", 3000},  // 68
    {"wuusipaa13", 3000},  // 69
    {"wuusipaa14", 3000},  // 70
    {"wuusipaa15", 3000},  // 71
    {"wuusipaa16", 3000},  // 72
    {"wuusipaa17", 3000},  // 73
    {"wuusipaa18", 3000},  // 74
    {"wuusipaa19", 3000},  // 75
    {"wuusipaa20", 3000},  // 76
    {"wuusipaa21", 3000},  // 77
    {"wuusipaa22", 3000},  // 78
    {"horror_paa1", 0},  // 79
    {"horror_paa2", 0},  // 80
    {"horror_paa3", 0},  // 81
    {"horror_paa4", 0},  // 82
    {"horror_paa5", 0},  // 83
    {"horror_paa6", 0},  // 84
    {"frozen", 5000},  // 85
    {"robot_little_mech", 0},  // 86
    {"robot_little_mech2", 0},  // 87
    {"robot_little_mech3", 0},  // 88
    {"robot_little_mech4", 0},  // 89
    {"pressa_president1", 0},  // 90
    {"pressa_president2", 0},  // 91
    {"pressa_president3", 0},  // 92
    {"pressa_president4", 0},  // 93
    {"pressa_president5", 0},  // 94
    {"wuusipaa23", 0},  // 95
    {"paatyhja2", 0},  // 96
    {"paatyhja3", 0},  // 97
    {"medieval_executioner", 0},  // 98
    {"medieval_jester_head", 0},  // 99
    {"medieval_king_head", 0},  // 100
    {"medieval_knight", 0},  // 101
    {"medieval_princess_head", 0},  // 102
};

// Hairs: picture base name, coin price.
const NamePrice kHairs[kAmountOfHairs] = {
    {"tukka1", 0},  // 0
    {"tukka8", 0},  // 1
    {"tukka4", 500},  // 2
    {"tukka14", 500},  // 3
    {"tukka2", 1000},  // 4
    {"tukka15", 1000},  // 5
    {"tukka9", 3000},  // 6
    {"tukka6", 5000},  // 7
    {"tukka7", 7000},  // 8
    {"tukka5", 10000},  // 9
    {"tukka3", 20000},  // 10
    {"tukka17", 12000},  // 11
    {"tukka18", 10000},  // 12
    {"tukka19", 8000},  // 13
    {"hw_tukkadracula1", 0},  // 14
    {"hw_tukka21", 0},  // 15
    {"ar_1", 0},  // 16
    {"ar_2", 0},  // 17
    {"cp_1", 0},  // 18
    {"cp_2", 0},  // 19
    {"orc_t1", 0},  // 20
    {"orc_t2", 0},  // 21
    {"orc_t3", 0},  // 22
    {"orc_t4", 0},  // 23
    {"orc_t5", 0},  // 24
    {"cmp_empty", 0},  // 25
    {"nfl_t1", 0},  // 26
    {"nfl_t2", 0},  // 27
    {"nfl_t3", 0},  // 28
    {"nfl_t4", 0},  // 29
    {"nfl_t5", 0},  // 30
    {"horror_tukka1", 0},  // 31
    {"horror_tukka2", 0},  // 32
    {"wtukka1", 2000},  // 33
    {"wtukka2", 1500},  // 34
    {"wtukka3", 200},  // 35
    {"wtukka4", 4000},  // 36
    {"wtukka5", 200},  // 37
    {"frozen1", 5000},  // 38
    {"frozen2", 5000},  // 39
    {"robot_little_mech", 0},  // 40
    {"robot_little_mech2", 0},  // 41
    {"robot_little_mech3", 0},  // 42
    {"robot_little_mech4", 0},  // 43
    {"medieval_king", 0},  // 44
    {"medieval_princess", 0},  // 45
    {"octfest", 5000},  // 46
    {"xm_tukka1", 0},  // 47
    {"xm_tukka2", 0},  // 48
    {"xm_tukka3", 0},  // 49
    {"xm_tukka4", 0},  // 50
    {"VD_BlackM", 0},  // 51
    {"VD_BlackW", 0},  // 52
    {"VD_BlueM", 0},  // 53
    {"VD_BlueW", 0},  // 54
    {"VD_PinkW", 0},  // 55
};

// Taunts: animation name, coin price. Taunt 0 is no taunt.
const NamePrice kTaunts[kAmountOfTaunts] = {
    {"", 0},  // 0
    {"taunt1", 0},  // 1
    {"taunt2", 500},  // 2
    {"taunt3", 500},  // 3
    {"taunt4", 1000},  // 4
    {"taunt6", 2000},  // 5
    {"taunt7", 4000},  // 6
    {"taunt8", 6000},  // 7
    {"taunt9", 8000},  // 8
    {"taunt10", 10000},  // 9
    {"taunt11", 10000},  // 10
};

// Greetings: bubble picture, coin price.
const NamePrice kGreetings[kAmountOfGreetings] = {
    {"bubble_GoodGame.png", 0},  // 0
    {"bubble_Rematch.png", 0},  // 1
    {"bubble_LOL.png", 500},  // 2
    {"bubble_questionmark.png", 1000},  // 3
    {"bubble_Oops.png", 3000},  // 4
    {"bubble_Bombed.png", 6000},  // 5
    {"bubble_Easy.png", 8000},  // 6
    {"bubble_Swearing.png", 10000},  // 7
    {"bubble_flawless.png", 7000},  // 8
    {"bubble_fun.png", 2000},  // 9
    {"bubble_heart.png", 9000},  // 10
    {"bubble_lucky.png", 5000},  // 11
    {"sorry.png", 4500},  // 12
    {"thanks.png", 3500},  // 13
    {"awesome.png", 4000},  // 14
    {"break.png", 2500},  // 15
    {"hurt.png", 1500},  // 16
    {"boom.png", 6000},  // 17
    {"bring_it_on.png", 5000},  // 18
    {"bye.png", 250},  // 19
    {"heartbroke.png", 8000},  // 20
    {"hello.png", 250},  // 21
    {"hot.png", 3000},  // 22
    {"oh_please.png", 1500},  // 23
    {"nice.png", 2000},  // 24
    {"quest_greeting_beback_flames.png", 0},  // 25
    {"new_speech1.png", 3000},  // 26
    {"new_speech2.png", 6000},  // 27
    {"new_speech3.png", 6000},  // 28
    {"new_speech4.png", 6000},  // 29
    {"new_speech5.png", 4000},  // 30
    {"new_speech6.png", 4000},  // 31
    {"new_speech7.png", 6000},  // 32
    {"new_speech8.png", 6000},  // 33
    {"new_speech9.png", 6000},  // 34
};

// Bodies: skeleton atlas base name, icon base name, coin price, tournaments to
// finish, tournaments to win.
const BodyRow kBodies[kAmountOfBodies] = {
    {"hahmo_orange", "hahmo_001", 0, 0, 0},  // 0
    {"hahmo_white", "hahmo_001_valkonen", 0, 0, 0},  // 1
    {"hahmo_purple", "hahmo_001_violetti", 50, 0, 0},  // 2
    {"hahmo_tur", "hahmo_001_vihrea", 50, 0, 0},  // 3
    {"hahmo_black", "hahmo_001_harmaa", 500, 3, 0},  // 4
    {"Hahmo009_prinsessa", "hahmo_009", 500, 0, 0},  // 5
    {"Hahmo009_prinsessa2", "hahmo_010", 500, 0, 0},  // 6
    {"Hahmo006_inkkari", "hahmo_006", 1000, 0, 0},  // 7
    {"Hahmo013_elf", "hahmo_013", 2000, 0, 0},  // 8
    {"Hahmo009_prinsessa3", "hahmo_011", 2000, 0, 0},  // 9
    {"Hahmo017_poika", "hahmo_017", 4000, 0, 0},  // 10
    {"Hahmo007_tarjoilija", "hahmo_007", 6000, 0, 0},  // 11
    {"Hahmo003_cowboy", "hahmo_003", 0, 0, 0},  // 12
    {"Hahmo004_rambla", "hahmo_004", 8000, 0, 0},  // 13
    {"Hahmo005_pirate", "hahmo_005", 8000, 20, 0},  // 14
    {"Hahmo014_rock", "hahmo_014", 10000, 0, 0},  // 15
    {"Hahmo012_viikinki", "hahmo_012", 10000, 0, 20},  // 16
    {"Hahmo015_velho", "hahmo_015_a", 10000, 0, 0},  // 17
    {"Hahmo016_saintel", "hahmo_016", 12000, 50, 0},  // 18
    {"Hahmo015_kunkku", "hahmo_015_b", 0, 0, 0},  // 19
    {"Hahmo008_pukupurple", "hahmo_008", 15000, 0, 0},  // 20
    {"HahmoVesko", "hahmo_002", 20000, 0, 0},  // 21
    {"Hahmo_noita", "hw_hahmo_body_halloween1_small", 0, 0, 0},  // 22
    {"Hahmo_luuranko", "hw_hahmo_body_halloween2_small", 0, 0, 0},  // 23
    {"Hahmo_dracula", "hw_hahmo_body_halloween3_small", 0, 0, 0},  // 24
    {"Hahmo_army001", "ar_hahmo_body_001_256", 0, 0, 0},  // 25
    {"Hahmo_army002", "ar_hahmo_body_002_256", 0, 0, 0},  // 26
    {"Hahmo_army003", "ar_hahmo_body_003_256", 0, 0, 0},  // 27
    {"Hahmo_army004", "ar_hahmo_body_004_256", 0, 0, 0},  // 28
    {"Hahmo_joulu003", "sp_hahmo_body_3", 0, 0, 0},  // 29
    {"Hahmo_joulu001", "cp_hahmo_body_1", 0, 0, 0},  // 30
    {"Hahmo_joulu002", "cp_hahmo_body_2", 0, 0, 0},  // 31
    {"Hahmo_joulu004", "cp_hahmo_body_4", 0, 0, 0},  // 32
    {"Hahmo_orkki1", "orc_body_1", 0, 0, 0},  // 33
    {"Hahmo_orkki2", "orc_body_2", 0, 0, 0},  // 34
    {"Hahmo_orkki3", "orc_body_3", 0, 0, 0},  // 35
    {"hahmo_luurankomonster", "cmp_hahmo_luuranko", 10000, 0, 0},  // 36
    {"nfl_hahmo1", "nfl_hahmo1", 0, 0, 0},  // 37
    {"nfl_hahmo2", "nfl_hahmo2", 0, 0, 0},  // 38
    {"nfl_hahmo3", "nfl_hahmo3", 0, 0, 0},  // 39
    {"nfl_hahmo4", "nfl_hahmo4", 0, 0, 0},  // 40
    {"nfl_hahmo5", "nfl_hahmo5", 0, 0, 0},  // 41
    {"nfl_hahmo6", "nfl_hahmo6", 0, 0, 0},  // 42
    {"horror_hahmot/horror_hahmo001", "horror_body_horror001", 0, 0, 0},  // 43
    {"horror_hahmot/horror_hahmo002", "horror_body_horror002", 0, 0, 0},  // 44
    {"horror_hahmot/horror_hahmo003", "horror_body_horror003", 0, 0, 0},  // 45
    {"horror_hahmot/horror_hahmo004", "horror_body_horror004", 0, 0, 0},  // 46
    {"horror_hahmot/horror_hahmo005", "horror_body_horror005", 0, 0, 0},  // 47
    {"horror_hahmot/horror_hahmo006", "horror_body_horror006", 0, 0, 0},  // 48
    {"horror_hahmot/horror_hahmo007", "horror_body_horror007", 0, 0, 0},  // 49
    {"Hahmo_orkki_frozen", "frozen_body", 10000, 0, 0},  // 50
    {"HahmoRobot001", "robot_little_mech", 0, 0, 0},  // 51
    {"HahmoRobot002", "robot_little_mech2", 0, 0, 0},  // 52
    {"HahmoRobot003", "robot_little_mech3", 0, 0, 0},  // 53
    {"HahmoRobot004", "robot_little_mech4", 0, 0, 0},  // 54
    {"HahmoPresident001", "pressa_president1", 0, 0, 0},  // 55
    {"HahmoPresident002", "pressa_president2", 0, 0, 0},  // 56
    {"HahmoPresident003", "pressa_president3", 0, 0, 0},  // 57
    {"HahmoPresident004", "pressa_president4", 0, 0, 0},  // 58
    {"HahmoPresident005", "pressa_president5", 0, 0, 0},  // 59
    {"HahmoCyborg", "cyborg", 0, 0, 0},  // 60
    {"HahmoMedievalExecutioner", "medieval_hahmo_executioner", 0, 0, 0},  // 61
    {"HahmoMedievalJester", "medieval_hahmo_jester", 0, 0, 0},  // 62
    {"HahmoMedievalKing", "medieval_hahmo_king", 0, 0, 0},  // 63
    {"HahmoMedievalKnight", "medieval_hahmo_knight", 0, 0, 0},  // 64
    {"HahmoMedievalQueen", "medieval_hahmo_queen", 0, 0, 0},  // 65
    {"HahmoOktoberfestGirl", "OktoberfestGirl", 20000, 0, 0},  // 66
    {"HahmoOktoberfestBoy", "Oktoboy", 20000, 0, 0},  // 67
    {"Hahmo_Phoenix", "Phoenix", 20000, 0, 0},  // 68
    {"xm_hahmo_julpack_jackf", "xm_hahmo_1", 0, 0, 0},  // 69
    {"xm_hahmo_julpack_redm", "xm_hahmo_2", 0, 0, 0},  // 70
    {"xm_hahmo_julpack_redw", "xm_hahmo_3", 0, 0, 0},  // 71
    {"xm_hahmo_julpack_snowq", "xm_hahmo_4", 0, 0, 0},  // 72
    {"hahmo_vd_blackM", "VD_BlackM", 0, 0, 0},  // 73
    {"hahmo_vd_blackW", "VD_BlackW", 0, 0, 0},  // 74
    {"hahmo_vd_blueM", "VD_BlueM", 0, 0, 0},  // 75
    {"hahmo_vd_blueW", "VD_BlueW", 0, 0, 0},  // 76
    {"hahmo_vd_pinkW", "VD_PinkW", 0, 0, 0},  // 77
    {"hahmo_ombra_hd_opera", "ombra_hd_opera", 1, 0, 0},  // 78
    {"hahmo_ombra_vip", "ombra_vip", 0, 0, 0},  // 79
};

// Accessories: picture base name, slot type, coin price (-1 = never sold).
// Ids 0, 1 and 2 are the empty accessory of slot types 0, 1 and 2.
const AccessoryRow kAccessories[kAmountOfAccessories] = {
    {"tyhja", 0, 0},  // 0
    {"tyhja", 1, 0},  // 1
    {"tyhja", 2, 0},  // 2
    {"s1", 0, 20000},  // 3
    {"s2", 0, 10000},  // 4
    {"a1", 1, 500},  // 5
    {"a2", 1, 4000},  // 6
    {"a3", 1, 5000},  // 7
    {"a4", 1, 5000},  // 8
    {"a5", 1, 30000},  // 9
    {"a6", 1, 10000},  // 10
    {"a7", 1, 15000},  // 11
    {"a8", 1, 15000},  // 12
    {"a9", 1, 25000},  // 13
    {"a10", 1, 2000},  // 14
    {"a11", 1, 3000},  // 15
    {"a12", 1, 1000},  // 16
    {"a13", 1, 15000},  // 17
    {"robotworld_a14", 1, -1},  // 18
    {"eyepatch", 1, 25000},  // 19
    {"robotworld_hockey", 1, -1},  // 20
    {"welter", 1, 15000},  // 21
    {"zorro", 1, 20000},  // 22
    {"v1", 2, 2000},  // 23
    {"v2", 2, 2000},  // 24
    {"beard01", 2, 20000},  // 25
    {"mark1", 2, 4000},  // 26
    {"mark2", 2, 5000},  // 27
    {"mark3", 2, 6000},  // 28
    {"s3", 0, 1000},  // 29
    {"s4", 0, 5000},  // 30
    {"s5", 0, 1000},  // 31
    {"s6", 0, 3000},  // 32
    {"s7", 0, 15000},  // 33
    {"p1", 2, 10000},  // 34
    {"p2", 2, 15000},  // 35
    {"p3", 2, 15000},  // 36
    {"p4", 2, 25000},  // 37
    {"medieval_king", 2, 0},  // 38
    {"Scarf", 2, 20000},  // 39
    {"xuusxm_1", 2, 15000},  // 40
    {"xuusxm_5", 2, 5000},  // 41
    {"xuusxm_7", 2, 10000},  // 42
    {"xm_2", 2, 0},  // 43
    {"xm_3", 2, 0},  // 44
    {"xm_4", 2, 0},  // 45
    {"xm_6", 2, 0},  // 46
    {"xuusxm_9", 0, 10000},  // 47
    {"xuusxm_13", 0, 25000},  // 48
    {"xm_8", 0, 0},  // 49
    {"xm_10", 0, 0},  // 50
    {"xm_11", 0, 0},  // 51
    {"xm_12", 0, 0},  // 52
    {"uusE7", 0, 3000},  // 53
    {"uusE8", 0, 3000},  // 54
    {"uusE9", 0, 1000},  // 55
    {"uusE10", 0, 1000},  // 56
    {"uusE11", 0, 1000},  // 57
    {"uusE12", 0, 1000},  // 58
    {"uusM1", 2, 1000},  // 59
    {"uusM2", 2, 1000},  // 60
    {"uusM3", 2, 1000},  // 61
    {"uusM4", 2, 1000},  // 62
    {"uusM5", 2, 1000},  // 63
    {"uusM6", 2, 1000},  // 64
    {"VD_heart", 0, 0},  // 65
};

// Bomb skins: picture.
const char* const kBombs[kAmountOfBombs] = {
    "bomb.png",  // 0
    "hw_pumpkin_bomb.png",  // 1
    "ar_bomb.png",  // 2
    "ar_bomb_harmaa.png",  // 3
    "ar_bomb_keltanen.png",  // 4
    "sp_bomb.png",  // 5
    "cp_bomb3.png",  // 6
    "cp_bomb7.png",  // 7
    "cp_bomb12.png",  // 8
    "cp_bomb14.png",  // 9
    "special_bomb_1.png",  // 10
    "special_bomb_2.png",  // 11
    "special_bomb_3.png",  // 12
    "orc_bomb.png",  // 13
    "cmp_bomb.png",  // 14
    "orc_bomb.png",  // 15
    "nfl_bomb1.png",  // 16
    "nfl_bomb2.png",  // 17
    "nfl_bomb3.png",  // 18
    "horror_bomb.png",  // 19
    "a_challenge_bomb.png",  // 20
    "robot_bomb.png",  // 21
    "robot_bomb_2.png",  // 22
    "robot_bomb_3.png",  // 23
    "bomb.png",  // 24
    "bomb_timeplus.png",  // 25
    "quest_bomb.png",  // 26
    "robot_bomb.png",  // 27
    "poison_bomb.png",  // 28
    "flyingtnt2.png",  // 29
    "medieval_bomb.png",  // 30
    "medieval_bomb_king.png",  // 31
    "medieval_bomb_jester.png",  // 32
    "xm_bomb1.png",  // 33
    "xm_bomb2.png",  // 34
    "VD_Rose_bomb.png",  // 35
    "FR_bomb.png",  // 36
    "QD_bomb.png",  // 37
    "sapper_dragon1.png",  // 38
    "sapper_dragon2.png",  // 39
    "firstnew_bomb.png",  // 40
};

// Flags: country code or name.
const char* const kFlags[kAmountOfFlags] = {
    "default", "ad", "ae", "af", "ag", "al", "am", "ao", "ar", "at",  // 0
    "au", "az", "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi",  // 10
    "bj", "bn", "bo", "br", "bs", "bt", "bw", "by", "bz", "ca",  // 20
    "cd", "cf", "cg", "ch", "ci", "cl", "cm", "cn", "co", "cr",  // 30
    "cu", "cv", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz",  // 40
    "ec", "ee", "eg", "eh", "er", "es", "et", "fi", "fj", "fm",  // 50
    "fr", "ga", "gb", "gd", "ge", "gh", "gm", "gn", "gq", "gr",  // 60
    "gt", "gw", "gy", "hn", "hr", "ht", "hu", "id", "ie", "il",  // 70
    "in", "iq", "ir", "is", "it", "jm", "jo", "jp", "ke", "kg",  // 80
    "kh", "ki", "km", "kn", "kp", "kr", "ks", "kw", "kz", "la",  // 90
    "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly",  // 100
    "ma", "mc", "md", "me", "mg", "mh", "mk", "ml", "mm", "mn",  // 110
    "mr", "mt", "mu", "mv", "mw", "mx", "my", "mz", "na", "ne",  // 120
    "ng", "ni", "nl", "no", "np", "nr", "nz", "om", "pa", "pe",  // 130
    "pg", "ph", "pk", "pl", "pt", "pw", "py", "qa", "ro", "rs",  // 140
    "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "si", "sk",  // 150
    "sl", "sm", "sn", "so", "sr", "st", "sv", "sy", "sz", "td",  // 160
    "tg", "th", "tj", "tl", "tm", "tn", "to", "tr", "tt", "tv",  // 170
    "tw", "tz", "ua", "ug", "us", "uy", "uz", "va", "vc", "ve",  // 180
    "vn", "ws", "vu", "ye", "za", "zm", "zw", "hk", "pr", "a_challenge1",  // 190
    "a_challenge2", "a_challenge3", "a_challenge4", "a_challenge5", "gu", "ps",  // 200
};

// Score at which the player leaves rank 1, 2, ... 20.
const int kRankThresholds[kAmountOfRanks] = {50,     200,    500,    1000,   2000,    4000,    7500,
                                             10000,  15000,  25000,  40000,  70000,   100000,  150000,
                                             300000, 500000, 750000, 1100000, 1500000, 2000000};

// Preset costumes: hat, face, hair, hair colour, body, accessories of slot
// types 0, 1, 2 and their colours.
const PresetRow kPresets[kAmountOfPresets] = {
    {0, 0, 0, {255, 255, 255}, 0, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 0
    {15, 22, 3, {78, 53, 25}, 13, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 1
    {12, 28, 13, {255, 127, 36}, 16, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 2
    {10, 29, 11, {255, 255, 255}, 14, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 3
    {0, 31, 14, {255, 255, 255}, 24, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 4
    {19, 14, 15, {255, 255, 255}, 22, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 5
    {20, 35, 17, {255, 255, 255}, 25, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 6
    {23, 37, 3, {50, 50, 50}, 28, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 7
    {26, 38, 19, {255, 255, 255}, 29, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 8
    {32, 41, 18, {255, 255, 255}, 30, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 9
    {33, 42, 3, {109, 45, 0}, 31, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 10
    {34, 45, 24, {255, 255, 255}, 33, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 11
    {35, 47, 21, {30, 30, 30}, 35, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 12
    {37, 49, 25, {255, 255, 255}, 36, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 13
    {0, 56, 30, {255, 255, 255}, 39, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 14
    {38, 53, 28, {255, 255, 255}, 37, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 15
    {42, 84, 25, {255, 255, 255}, 43, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 16
    {0, 80, 32, {255, 0, 0}, 49, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 17
    {0, 86, 40, {255, 255, 255}, 51, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 18
    {0, 87, 41, {255, 255, 255}, 52, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 19
    {0, 88, 42, {255, 255, 255}, 53, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 20
    {0, 89, 43, {255, 255, 255}, 54, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 21
    {43, 98, 25, {255, 255, 255}, 61, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 22
    {44, 99, 25, {255, 255, 255}, 62, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 23
    {0, 101, 25, {255, 255, 255}, 64, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 24
    {45, 100, 44, {255, 255, 255}, 63, {0, 1, 38}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 25
    {46, 102, 45, {255, 255, 255}, 65, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 26
    {0, 0, 46, {255, 0, 0}, 66, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 27
    {0, 0, 35, {165, 42, 42}, 67, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 28
    {0, 95, 47, {107, 192, 255}, 69, {51, 1, 44}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 29
    {54, 95, 48, {3, 46, 15}, 70, {50, 1, 46}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 30
    {55, 95, 49, {255, 34, 220}, 71, {52, 1, 45}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 31
    {56, 95, 50, {182, 193, 255}, 72, {49, 1, 43}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 32
    {0, 0, 51, {130, 103, 20}, 73, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 33
    {57, 0, 52, {69, 55, 20}, 74, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 34
    {0, 95, 53, {155, 133, 79}, 75, {65, 1, 2}, {{255, 45, 70}, {255, 255, 255}, {255, 255, 255}}},  // 35
    {57, 95, 54, {100, 50, 50}, 76, {65, 1, 2}, {{255, 45, 70}, {255, 255, 255}, {255, 255, 255}}},  // 36
    {58, 3, 55, {255, 146, 124}, 77, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 37
    {60, 0, 0, {255, 255, 255}, 79, {0, 1, 2}, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}},  // 38
};

}  // namespace catalogue_tables
